/*
 * Loads the common controls for list views, bars and up-down controls, then has three forms
 * register their window classes for the given instance.
 */
#include "win32/ProgramClasses.h"

#include "win32/About.h"
#include "win32/IMG.h"
#include "win32/MAIN.h"

#include <commctrl.h>

namespace win32face {

void RegisterProgramClasses(HINSTANCE instance)
{
    INITCOMMONCONTROLSEX controls { sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS };
    InitCommonControlsEx(&controls);
    TForm1::RegisterWindowClass(instance);
    TForm2::RegisterWindowClass(instance);
    TForm3::RegisterWindowClass(instance);
}

} // namespace win32face
