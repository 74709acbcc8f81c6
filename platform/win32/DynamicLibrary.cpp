#include "platform/DynamicLibrary.h"

#include "platform/win32/WideText.h"

#include <utility>
#include <windows.h>

namespace platform {

bool DynamicLibrary::open(const std::string& path)
{
    close();
    // A library that cannot load is an answer, not a reason for a message
    // box from the system; the library's own folder is searched for its
    // dependencies.
    const UINT previous = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    m_handle = ::LoadLibraryExW(win32::Wide(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ::SetErrorMode(previous);
    return m_handle != nullptr;
}

void* DynamicLibrary::symbol(const char* name) const
{
    if (!m_handle)
        return nullptr;
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(m_handle), name));
}

void DynamicLibrary::close()
{
    if (m_handle)
        ::FreeLibrary(static_cast<HMODULE>(std::exchange(m_handle, nullptr)));
}

} // namespace platform
