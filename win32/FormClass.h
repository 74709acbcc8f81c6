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

// Hands a message of a form's window to the form: the object given to
// CreateWindowExW, kept in the window's user data from WM_NCCREATE on. The
// form learns its window from the first message, before CreateWindowExW
// returns; before that, and once the form has let go of its window (user
// data 0), the default handling applies.
template <class Form>
LRESULT DispatchToForm(HWND window, UINT message, WPARAM wParam, LPARAM lParam, HWND Form::*handle,
    LRESULT (Form::*handler)(UINT, WPARAM, LPARAM))
{
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* form = reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    form->*handle = window;
    return (form->*handler)(message, wParam, lParam);
}

} // namespace win32face
