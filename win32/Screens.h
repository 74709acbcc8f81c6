#pragma once

#include "shell/WindowPlaces.h"

#include <windows.h>

namespace win32face {

// The windows' places on the screens, by the shell's rule
// (shell/WindowPlaces.h): a place from the settings file that leaves a
// window reachable is kept exactly; one that does not is moved just so far.

// The work area of every monitor as the system has it now, and the
// primary monitor's.
shell::Screens CurrentScreens();

// A window's frame on the desktop.
shell::Rect FrameOf(HWND window);

// Moves the window's frame to where the rule keeps it reachable.
void KeepReachable(HWND window);

// The narrowest that the preview and DarkSide windows are made from the
// file, about what a title bar with its close box needs.
inline constexpr int LeastOuterWidth = 100;

// Puts the preview or DarkSide window at its keys from the file: its outer
// width cut to its screen (the height as it stands, or as the window makes
// it from the width), then the frame at the place and kept reachable.
void PlaceSideWindow(HWND window, const shell::SideWindowPlace& place);

} // namespace win32face
