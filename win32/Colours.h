#pragma once

#include "shell/Rgb.h"

#include <windows.h>

namespace win32face {

// A colour of the shell as GDI takes it.
inline COLORREF ColourRef(shell::Rgb colour)
{
    return RGB(colour.red, colour.green, colour.blue);
}

} // namespace win32face
