/*
 * Gathers window places key by key and turns them into sizes and positions that suit the screens
 * present. ScreenOf is the shared step: the size functions use it to find the screen that limits a
 * window, and KeptReachable uses it to find the one a stray window is moved into. Input values are
 * bounded before they are added up, and rectangle edges are compared in 64 bits, so extreme
 * settings do not overflow.
 */
#include "shell/WindowPlaces.h"

#include <algorithm>
#include <cstdint>

namespace shell {

namespace {

    // The largest coordinate or size taken from the file, as Qt's widget
    // limit: sums of two stay within an int.
    constexpr int Farthest = (1 << 24) - 1;

    // The overlap of two rectangles, in 64 bits; empty sides are 0.
    struct Overlap {
        std::int64_t width = 0;
        std::int64_t height = 0;
    };

    Overlap OverlapOf(const Rect& a, const Rect& b)
    {
        const std::int64_t left = std::max<std::int64_t>(a.x, b.x);
        const std::int64_t right
            = std::min<std::int64_t>(std::int64_t(a.x) + a.width, std::int64_t(b.x) + b.width);
        const std::int64_t top = std::max<std::int64_t>(a.y, b.y);
        const std::int64_t bottom
            = std::min<std::int64_t>(std::int64_t(a.y) + a.height, std::int64_t(b.y) + b.height);
        // Rectangles that merely touch share no pixels and count as apart; returning zeros also
        // keeps a negative width times a negative height from passing as a positive area.
        if (right <= left || bottom <= top)
            return {};
        return { right - left, bottom - top };
    }

    Rect StripOf(const Rect& frame)
    {
        return { frame.x, frame.y, frame.width, std::min(frame.height, TitleStrip.height) };
    }

    bool Contains(const Rect& area, std::int64_t x, std::int64_t y)
    {
        return x >= area.x && x < std::int64_t(area.x) + area.width && y >= area.y
            && y < std::int64_t(area.y) + area.height;
    }

    // A coordinate that keeps an extent within [first, first + room), or at
    // `first` when the extent is larger.
    int Within(int value, int first, int room, int extent)
    {
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow. With first 0 and room 1920, an extent of 400 limits the value to 1520,
        // while an extent of 2000 pins it to 0.
        return std::clamp(value, first, std::max(first, first + room - extent));
    }

    // A size from `least` up to `room` less what surrounds it.
    int CutToRoom(int value, int room, int around, int least)
    {
        // Without a screen only the minimum applies. With one, the minimum still wins when the
        // room left is smaller than it.
        return room <= 0 ? std::max(value, least) : std::clamp(value, least, std::max(least, room - around));
    }

} // namespace

bool GatheredPlaces::take(WindowPlace place, int value)
{
    // This relies on the enum order, in which the preview's places come before the DarkSide ones.
    // For a main window key the reference is chosen but not used.
    SideWindowPlace& side = place <= WindowPlace::PreviewWidth ? preview : darkSide;
    switch (place) {
    case WindowPlace::MainLeft:
        main.left = value;
        return false;
    case WindowPlace::MainTop:
        main.top = value;
        return false;
    case WindowPlace::MainClientHeight:
        main.clientHeight = value;
        return false;
    case WindowPlace::MainClientWidth:
        main.clientWidth = value;
        // True here depends on the width being read after the window's other three keys;
        // reordering the keys would place the window with values still missing.
        return true;
    case WindowPlace::PreviewLeft:
    case WindowPlace::DarkSideLeft:
        side.left = value;
        return false;
    case WindowPlace::PreviewTop:
    case WindowPlace::DarkSideTop:
        side.top = value;
        return false;
    case WindowPlace::PreviewWidth:
    case WindowPlace::DarkSideWidth:
        side.outerWidth = value;
        return true;
    }
    return false;
}

int FromFile(int value)
{
    // The range is symmetric because a screen left of or above the primary one has negative
    // coordinates.
    return std::clamp(value, -Farthest, Farthest);
}

bool Reachable(const Rect& frame, const Screens& screens)
{
    const Rect strip = StripOf(frame);
    // A frame smaller than the strip only has to show its own full width and height.
    const std::int64_t wide = std::min(frame.width, TitleStrip.width);
    const std::int64_t high = std::min(frame.height, TitleStrip.height);
    return std::any_of(screens.areas.begin(), screens.areas.end(), [&](const Rect& area) {
        const Overlap seen = OverlapOf(strip, area);
        // The tests against 0 matter for a frame with an empty side, whose required size of 0
        // would otherwise be met without any overlap. Parts seen on two screens are not added
        // together.
        return seen.width > 0 && seen.height > 0 && seen.width >= wide && seen.height >= high;
    });
}

Rect ScreenOf(const Rect& frame, const Screens& screens)
{
    const Rect strip = StripOf(frame);
    const Rect* best = nullptr;
    std::int64_t bestSeen = 0;
    for (const Rect& area : screens.areas) {
        const Overlap seen = OverlapOf(strip, area);
        // The strict comparison gives a tie to the screen listed first and never picks one that
        // shows nothing of the strip.
        if (seen.width * seen.height > bestSeen) {
            bestSeen = seen.width * seen.height;
            best = &area;
        }
    }
    if (best)
        return *best;
    // The middle is that of the whole frame, so a window whose caption lies above a screen can
    // still be matched to the screen its body is on.
    const std::int64_t middleX = frame.x + std::int64_t(frame.width) / 2;
    const std::int64_t middleY = frame.y + std::int64_t(frame.height) / 2;
    for (const Rect& area : screens.areas)
        if (Contains(area, middleX, middleY))
            return area;
    return screens.primary;
}

Rect KeptReachable(const Rect& frame, const Screens& screens)
{
    const Rect area = ScreenOf(frame, screens);
    if (area.empty() || Reachable(frame, screens))
        return frame;
    // An 800 by 600 frame at (2500, 100), with a single 1920 by 1080 screen at the origin, moves
    // to (1120, 100): only the coordinate out of range changes.
    return { Within(frame.x, area.x, area.width, frame.width),
        Within(frame.y, area.y, area.height, frame.height), frame.width, frame.height };
}

Size MainClientSize(const MainWindowPlace& place, Size around, Size leastClient, const Screens& screens)
{
    // The size is bounded first because the choice of screen depends on the frame's width, and the
    // cut to that screen can only follow.
    const Size asked { std::clamp(
                           place.clientWidth, leastClient.width, std::max(leastClient.width, Farthest)),
        std::clamp(place.clientHeight, leastClient.height, std::max(leastClient.height, Farthest)) };
    const Rect area = ScreenOf({ FromFile(place.left), FromFile(place.top), asked.width + around.width,
                                   asked.height + around.height },
        screens);
    return { CutToRoom(asked.width, area.width, around.width, leastClient.width),
        CutToRoom(asked.height, area.height, around.height, leastClient.height) };
}

int SideOuterWidth(const SideWindowPlace& place, int outerHeight, int leastOuterWidth, const Screens& screens)
{
    const int asked = std::clamp(place.outerWidth, leastOuterWidth, std::max(leastOuterWidth, Farthest));
    const Rect area = ScreenOf({ FromFile(place.left), FromFile(place.top), asked, outerHeight }, screens);
    // Nothing is subtracted for a surrounding frame, since the width is already an outer one.
    return CutToRoom(asked, area.width, 0, leastOuterWidth);
}

Size MainClientAllowed(Size client)
{
    return { std::clamp(client.width, MainDesignClient.width, MainMaxClientWidth),
        std::max(client.height, MainDesignClient.height) };
}

// The smallest client area, 410 by 295, gives a grid of 280 by 275 with a result column of 124.
MainGrid MainGridIn(Size client)
{
    // The side panel is 130 wide and the status line 20 high; column 2 is
    // 156 narrower than the grid: columns 0 and 1 (20 and 130) and the
    // grid's border.
    return { { client.width - 130, client.height - 20 }, client.width - 286 };
}

} // namespace shell
