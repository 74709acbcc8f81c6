#pragma once

#include <string>
#include <windows.h>

namespace platform::win32 {

// A kernel handle, closed on every way out of its scope.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE)
        : m_handle(handle)
    {
    }
    ~Handle()
    {
        if (valid())
            ::CloseHandle(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    // Gives the handle up without closing it.
    HANDLE release()
    {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle;
    }

private:
    HANDLE m_handle;
};

// Opens an existing file or folder (a reparse point as itself) with the given
// access, every kind of sharing allowed so that no one else is shut out.
HANDLE OpenExisting(const std::string& path, DWORD access);

// Opens an existing file to read it, every kind of sharing allowed.
HANDLE OpenForReading(const std::string& path);

// A short name in the folder of `path` that nothing has now: for a temporary
// file that is renamed into place (short, since the name of `path` may be as
// long as a name can be).
std::wstring UnusedNameBeside(const std::wstring& path);

} // namespace platform::win32
