#pragma once

#include <windows.h>

namespace win32face {

// The wait cursor while a command that may take a while runs on the
// window's thread; the cursor before it comes back however the command ends.
class WaitCursor {
public:
    WaitCursor()
        : m_before(SetCursor(LoadCursorW(nullptr, IDC_WAIT)))
    {
    }
    ~WaitCursor() { SetCursor(m_before); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR m_before;
};

} // namespace win32face
