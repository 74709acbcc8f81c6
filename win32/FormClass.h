#pragma once

#include <windows.h>

namespace win32face {

// Registers the window class of a form: the face's grey, the arrow cursor.
inline void RegisterFormClass(
    HINSTANCE instance, const wchar_t* name, WNDPROC procedure, HICON icon = nullptr)
{
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
}

} // namespace win32face
