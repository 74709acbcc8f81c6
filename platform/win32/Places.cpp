#include "platform/Places.h"

#include "platform/win32/WideText.h"

#include <windows.h>

namespace platform {

std::string WorkingFolder()
{
    const DWORD needed = ::GetCurrentDirectoryW(0, nullptr);
    if (needed == 0)
        return std::string();
    std::wstring folder(needed, L'\0');
    folder.resize(::GetCurrentDirectoryW(needed, folder.data()));
    if (folder.empty())
        return std::string();
    if (folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    return win32::Narrow(folder);
}

std::string ResolvedFolder(const std::string& folder)
{
    const std::wstring wide = win32::Wide(folder);
    const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return std::string();
    std::wstring full(needed, L'\0');
    full.resize(::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr));
    if (full.empty())
        return std::string();
    if (full.back() != L'\\' && full.back() != L'/')
        full += L'\\';
    std::string resolved = win32::Narrow(full);
    return IsFolder(resolved) ? resolved : std::string();
}

bool IsFolder(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesW(win32::Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string StateFolder()
{
    const DWORD needed = ::GetEnvironmentVariableW(L"LOCALAPPDATA", nullptr, 0);
    if (needed == 0)
        return std::string();
    std::wstring folder(needed, L'\0');
    folder.resize(::GetEnvironmentVariableW(L"LOCALAPPDATA", folder.data(), needed));
    if (folder.empty())
        return std::string();
    if (folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    return win32::Narrow(folder) + "Renumbra";
}

} // namespace platform
