#pragma once

// For tests that make the program's windows in their own process: the
// common controls and the forms' window classes, as the program's start
// registers them.

#include "win32/About.h"
#include "win32/IMG.h"
#include "win32/MAIN.h"

#include <commctrl.h>

namespace wintest {

inline void RegisterForms()
{
    INITCOMMONCONTROLSEX controls { sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS };
    InitCommonControlsEx(&controls);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    TForm1::RegisterWindowClass(instance);
    TForm2::RegisterWindowClass(instance);
    TForm3::RegisterWindowClass(instance);
}

} // namespace wintest
