// Window places from the settings file: what is kept, what is moved, what
// is cut, on one screen and on two.
#include "shell/WindowPlaces.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using shell::Rect;

// Checks the window geometry with plain numbers, on made-up screens, without opening a window.
// KeptReachable moves a frame that could no longer be grabbed by its title strip, and the size
// functions cut a saved size to the screen it belongs to without going below a least size. The
// last test covers sizing by the user and the grid computed from the allowed size. Most cases sit
// on both sides of a limit, so a changed limit shows up as a changed row.
const shell::Screens One { { { 0, 0, 800, 600 } }, { 0, 0, 800, 600 } };
// A second screen to the right, taller and lower.
const shell::Screens Two { { { 0, 0, 800, 600 }, { 800, 100, 1024, 768 } }, { 0, 0, 800, 600 } };

TEST(WindowPlaces, OnlyAWindowWithTooLittleOfItsTitleStripOnAScreenIsMoved)
{
    const struct {
        const char* name;
        // A reference, also to the empty Screens written in the last case: brace initialisation
        // keeps that temporary alive as long as the array.
        const shell::Screens& screens;
        Rect frame;
        Rect kept;
    } cases[] = {
        { "wholly on the screen", One, { 10, 20, 300, 200 }, { 10, 20, 300, 200 } },
        { "partly off the left edge", One, { -30, 20, 300, 200 }, { -30, 20, 300, 200 } },
        { "hanging off the bottom", One, { 10, 500, 300, 200 }, { 10, 500, 300, 200 } },
        { "100 px of the strip on the right", One, { 700, 20, 300, 200 }, { 700, 20, 300, 200 } },
        { "99 px: flush with the right edge", One, { 701, 20, 300, 200 }, { 500, 20, 300, 200 } },
        { "40 px of the strip at the bottom", One, { 10, 560, 300, 200 }, { 10, 560, 300, 200 } },
        { "39 px: brought up just so far", One, { 10, 561, 300, 200 }, { 10, 400, 300, 200 } },
        { "above the top edge", One, { 10, -1, 300, 200 }, { 10, 0, 300, 200 } },
        { "far away", One, { -5000, 9000, 300, 200 }, { 0, 400, 300, 200 } },
        { "larger than the screen", One, { 5000, 5000, 900, 700 }, { 0, 0, 900, 700 } },
        { "a small window wholly on", One, { 750, 10, 50, 30 }, { 750, 10, 50, 30 } },
        { "on the second screen", Two, { 1500, 700, 300, 200 }, { 1500, 700, 300, 200 } },
        { "across both screens", Two, { 750, 150, 300, 200 }, { 750, 150, 300, 200 } },
        { "below the first, beside the second", Two, { 100, 650, 300, 200 }, { 100, 400, 300, 200 } },
        { "off the second screen's bottom", Two, { 900, 840, 300, 200 }, { 900, 668, 300, 200 } },
        { "no screen at all", shell::Screens {}, { 9000, 9000, 300, 200 }, { 9000, 9000, 300, 200 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each direction is corrected by itself and the size is kept. At x 701 only 99 px are
        // left, so x becomes 800 - 300 = 500 and y stays. On the second screen, whose bottom is
        // 100 + 768 = 868, y 840 becomes 868 - 200 = 668.
        const Rect kept = shell::KeptReachable(c.frame, c.screens);
        EXPECT_EQ(kept, c.kept) << kept.x << "," << kept.y;
        // With no screens there is nothing to be reachable on, and the frame comes back unchanged.
        EXPECT_TRUE(c.screens.areas.empty() || shell::Reachable(kept, c.screens));
    }
}

TEST(WindowPlaces, ExtremeValuesStayInRange)
{
    for (const int value : { INT_MIN, INT_MAX }) {
        // Adding a width to INT_MAX would overflow an int, so values from the file go through
        // FromFile before they become a frame. Ordinary ones such as -30 come out as they are.
        const Rect frame { shell::FromFile(value), shell::FromFile(value), 300, 200 };
        const Rect kept = shell::KeptReachable(frame, One);
        EXPECT_TRUE(shell::Reachable(kept, One)) << value;
    }
    EXPECT_EQ(shell::FromFile(-30), -30);
}

TEST(WindowPlaces, MainClientSizeIsCutToItsScreenAndNeverBelowTheDesign)
{
    // What the frame adds to the client area. On the 800 by 600 screen the largest client is 800 -
    // 4 = 796 by 600 - 50 = 550.
    const shell::Size around { 4, 50 };
    const shell::Size least { 410, 295 };
    const struct {
        const char* name;
        const shell::Screens& screens;
        // The last two numbers are height, then width, while the client size is width, then
        // height: 400, 500 gives { 500, 400 }.
        shell::MainWindowPlace place;
        shell::Size client;
    } cases[] = {
        { "as asked", One, { 200, 200, 400, 500 }, { 500, 400 } },
        { "below the design", One, { 200, 200, 10, 10 }, { 410, 295 } },
        { "the largest", One, { 200, 200, INT_MAX, INT_MAX }, { 796, 550 } },
        { "the smallest", One, { INT_MIN, INT_MIN, INT_MIN, INT_MIN }, { 410, 295 } },
        { "on the larger second screen", Two, { 900, 200, 700, 1000 }, { 1000, 700 } },
        { "partly off the first screen", One, { -30, 200, 700, 1000 }, { 796, 550 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shell::MainClientSize(c.place, around, least, c.screens), c.client);
    }
}

TEST(WindowPlaces, SideWindowWidthIsCutToItsScreenAndKeepsItsLeast)
{
    // 100 is the least width, which INT_MIN ends at; INT_MAX is cut to the screen's 800. A place
    // on the second screen is cut to that one's 1024, and without screens the width is kept.
    EXPECT_EQ(shell::SideOuterWidth({ 100, 100, 444 }, 200, 100, One), 444);
    EXPECT_EQ(shell::SideOuterWidth({ 100, 100, INT_MAX }, 200, 100, One), 800);
    EXPECT_EQ(shell::SideOuterWidth({ 100, 100, INT_MIN }, 200, 100, One), 100);
    EXPECT_EQ(shell::SideOuterWidth({ 900, 200, 2000 }, 200, 100, Two), 1024);
    EXPECT_EQ(shell::SideOuterWidth({ 100, 100, 444 }, 200, 100, shell::Screens {}), 444);
}

// The user's sizing of the main window, and where its grid goes.
TEST(WindowPlaces, MainWindowSizingKeepsItsLimitsAndTheGridFollows)
{
    // The width stays within 410 and 600; the height is at least 295, and 700 is still allowed.
    // The grid is 130 narrower and 20 lower than the client area, and its last number is its own
    // width less 156: 512 gives 382 and 226.
    const struct {
        const char* name;
        shell::Size sized, allowed;
        shell::MainGrid grid;
    } cases[] = {
        { "as designed", { 410, 295 }, { 410, 295 }, { { 280, 275 }, 124 } },
        { "narrower and lower than designed", { 300, 100 }, { 410, 295 }, { { 280, 275 }, 124 } },
        { "wider than allowed, taller", { 900, 700 }, { 600, 700 }, { { 470, 680 }, 314 } },
        { "in between", { 512, 400 }, { 512, 400 }, { { 382, 380 }, 226 } },
        { "nothing", { INT_MIN, INT_MIN }, { 410, 295 }, { { 280, 275 }, 124 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const shell::Size allowed = shell::MainClientAllowed(c.sized);
        EXPECT_EQ(allowed, c.allowed);
        EXPECT_EQ(shell::MainGridIn(allowed), c.grid);
    }
}

} // namespace
