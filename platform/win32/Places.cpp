/*
 * Answers where the program stands and where its state goes, as UTF-8 paths, and tests for
 * folders. Failures come back as an empty string or false. The working folder ends in a separator,
 * while the state folder does not and is only named here, not created.
 */
#include "platform/Places.h"

#include "platform/win32/Handle.h"
#include "platform/win32/WideText.h"

#include <windows.h>

namespace platform {

std::string WorkingFolder()
{
    // The size asked for counts the terminating null, the second call's result does not: "C:\Work"
    // needs 8, then gives 7.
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
    // Opened as itself and asked for its final path: links and ".." are
    // followed as the system follows them.
    const win32::Handle handle(::CreateFileW(win32::Wide(folder).c_str(), 0,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
        nullptr));
    if (!handle.valid())
        return std::string();
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleW(
            handle.get(), path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0)
            return std::string();
        // On success n leaves out the terminating null and is below the buffer size. Otherwise it
        // is the size needed: a path of 300 characters gives 301, and the next round fits.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(n + 1);
    }
    // The long-path prefix goes: "\\?\C:\..." to "C:\...", "\\?\UNC\s\..." to "\\s\...".
    if (path.starts_with(L"\\\\?\\UNC\\"))
        path = L"\\" + path.substr(7);
    else if (path.starts_with(L"\\\\?\\"))
        path = path.substr(4);
    return win32::Narrow(path);
}

bool IsFolder(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesW(win32::Wide(path).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so it would pass the directory test by itself.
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
    // A drive's root already ends in a separator; a second one is not added.
    if (folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    return win32::Narrow(folder) + "Renumbra";
}

} // namespace platform
