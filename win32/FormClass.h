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

// The form a window's messages go to: the one its creation named, kept in
// the window's user data from WM_NCCREATE to WM_NCDESTROY; null before and
// after.
template <class Form> Form* FormOf(HWND window, UINT message, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* form = static_cast<Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        return form;
    }
    return reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Hands a message of a form's window to the form (see FormOf). The form
// learns its window from the first message, before CreateWindowExW returns,
// and lets go of it after WM_NCDESTROY; before and after, the default
// handling applies.
template <class Form>
LRESULT DispatchToForm(HWND window, UINT message, WPARAM wParam, LPARAM lParam, HWND Form::*handle,
    LRESULT (Form::*handler)(UINT, WPARAM, LPARAM))
{
    Form* form = FormOf<Form>(window, message, lParam);
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    form->*handle = window;
    const LRESULT result = (form->*handler)(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The window is gone: the form lets go of it.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        form->*handle = nullptr;
    }
    return result;
}

} // namespace win32face
