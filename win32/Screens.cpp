/*
 * Turns what Windows reports about monitors and window frames into the shell's types, lets the
 * shell's functions work out the place or width, and applies the answer with SetWindowPos.
 */
#include "win32/Screens.h"

namespace win32face {

namespace {

    // Edges become a size: left 100 and right 428 give a width of 328.
    shell::Rect ToShell(const RECT& rect)
    {
        return { int(rect.left), int(rect.top), int(rect.right - rect.left), int(rect.bottom - rect.top) };
    }

    BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM screensAddress)
    {
        auto& screens = *reinterpret_cast<shell::Screens*>(screensAddress);
        MONITORINFO info {};
        info.cbSize = sizeof info;
        if (GetMonitorInfoW(monitor, &info)) {
            // The work area, so space taken by the taskbar does not count as room for a window.
            screens.areas.push_back(ToShell(info.rcWork));
            if (info.dwFlags & MONITORINFOF_PRIMARY)
                screens.primary = screens.areas.back();
        }
        return TRUE;
    }

} // namespace

shell::Screens CurrentScreens()
{
    shell::Screens screens;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&screens));
    // Without a usable primary monitor, the first area found stands in; with no areas at all,
    // primary stays empty.
    if (screens.primary.empty() && !screens.areas.empty())
        screens.primary = screens.areas.front();
    return screens;
}

shell::Rect FrameOf(HWND window)
{
    RECT outer {};
    GetWindowRect(window, &outer);
    return ToShell(outer);
}

void KeepReachable(HWND window)
{
    const shell::Rect frame = FrameOf(window);
    const shell::Rect kept = shell::KeptReachable(frame, CurrentScreens());
    // An unchanged place makes no call, so the window gets no needless move messages.
    if (kept.x != frame.x || kept.y != frame.y)
        SetWindowPos(window, nullptr, kept.x, kept.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlaceSideWindow(HWND window, const shell::SideWindowPlace& place)
{
    const shell::Rect frame = FrameOf(window);
    const int width = shell::SideOuterWidth(place, frame.height, LeastOuterWidth, CurrentScreens());
    SetWindowPos(window, nullptr, shell::FromFile(place.left), shell::FromFile(place.top), width,
        frame.height, SWP_NOZORDER | SWP_NOACTIVATE);
    // Comes last because it reads the frame back, with the new place and width.
    KeepReachable(window);
}

} // namespace win32face
