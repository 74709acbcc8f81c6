#pragma once

#include <windows.h>

#include <string>

namespace win32face {

// A window's whole text (a caption, a control's contents), however long.
std::wstring WideWindowText(HWND window);
// The same in UTF-8, as the core takes text.
std::string WindowText(HWND window);

} // namespace win32face
