/*
 * Fetches a window's text as UTF-16 and narrows it to UTF-8.
 */
#include "win32/WindowText.h"

#include "platform/win32/WideText.h"

namespace win32face {

std::wstring WideWindowText(HWND window)
{
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    // The extra place holds the terminating NUL; resizing drops it.
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string WindowText(HWND window)
{
    return platform::win32::Narrow(WideWindowText(window));
}

} // namespace win32face
