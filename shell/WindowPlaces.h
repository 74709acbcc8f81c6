#pragma once

#include "shell/Geometry.h"
#include "shell/Settings.h"

#include <vector>

namespace shell {

// Where the windows go from the places the settings file holds. The file
// may hold any place and size (a hand edit, a screen that is gone): a place
// that leaves a window reachable is kept as it is, even partly off the
// screen; a window is moved only when less than TitleStrip of it (the strip
// its caption is in) would be on any screen, and then just so far that it
// lies within its screen as far as it fits. Sizes are cut to the screen.

// The part of a window's top that must be on a screen for the user to
// reach it: enough of its caption to take hold of.
inline constexpr Size TitleStrip { 100, 40 };

// The available areas of the screens, and the primary screen's, which a
// window on none of them goes to. No screens at all: nothing is changed.
struct Screens {
    std::vector<Rect> areas;
    Rect primary;
};

// The main window's keys as the file holds them, in the order they are read.
struct MainWindowPlace {
    int left = 0;
    int top = 0;
    int clientHeight = 0;
    int clientWidth = 0;
};

// The main window's designed client area (menu bar excluded, status line
// included); the user may make it wider, up to MainMaxClientWidth, and
// taller, never smaller.
inline constexpr Size MainDesignClient { 410, 295 };
inline constexpr int MainMaxClientWidth = 600;

// The main window's client area as the user's sizing leaves it: held within
// the limits above.
Size MainClientAllowed(Size client);

// The file grid in the main window's client area: right of the side panel,
// above the status line, with column 2 taking what the first columns leave.
struct MainGrid {
    Size size;
    int resultColumnWidth = 0;
    bool operator==(const MainGrid&) const = default;
};
MainGrid MainGridIn(Size client);

// The preview's and the DarkSide window's keys: their outer width.
struct SideWindowPlace {
    int left = 0;
    int top = 0;
    int outerWidth = 0;
};

// The windows' keys as the settings are read, one by one: each window is
// placed once, with all its keys, at its last one (its width).
struct GatheredPlaces {
    MainWindowPlace main;
    SideWindowPlace preview;
    SideWindowPlace darkSide;

    // Takes one key; true when it was its window's last, which is then to
    // be placed.
    bool take(WindowPlace place, int value);
};

// A coordinate or size from the file, kept within what a window can be so
// that the arithmetic on it stays in range.
int FromFile(int value);

// Whether at least TitleStrip of the frame's top (or all of a smaller
// frame) is on one screen.
bool Reachable(const Rect& frame, const Screens& screens);

// The screen a frame is on: the one that shows most of its title strip,
// else the one under its middle, else the primary screen.
Rect ScreenOf(const Rect& frame, const Screens& screens);

// The frame itself when it is reachable; otherwise moved within its screen
// (flush with the screen's left and top edges when it is larger).
Rect KeptReachable(const Rect& frame, const Screens& screens);

// The main window's client area from its keys: `around` is what frame,
// caption and menu bar add to it, `leastClient` the smallest it is given;
// cut to fit the screen the window is on with what is around it. The face
// sets it, puts the frame at (FromFile(left), FromFile(top)) and then
// keeps that reachable (KeptReachable), with the size the window took.
Size MainClientSize(const MainWindowPlace& place, Size around, Size leastClient, const Screens& screens);

// A side window's outer width from its keys and its outer height as it
// stands: at least `leastOuterWidth`, and no wider than its screen. It is
// placed as the main window is.
int SideOuterWidth(
    const SideWindowPlace& place, int outerHeight, int leastOuterWidth, const Screens& screens);

} // namespace shell
