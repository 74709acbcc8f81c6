/*
 * Opens existing files and folders for the Windows code and picks names for temporary files. Both
 * openers hand back what CreateFileW returned, so the caller owns the handle and must test it
 * before use.
 */
#include "platform/win32/Handle.h"

#include "platform/win32/WideText.h"

#include <atomic>
#include <random>

namespace platform::win32 {

HANDLE OpenExisting(const std::string& path, DWORD access)
{
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS.
    return ::CreateFileW(Wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

HANDLE OpenForReading(const std::string& path)
{
    return ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::wstring UnusedNameBeside(const std::wstring& path)
{
    static std::atomic<unsigned> counter { 0 };
    thread_local std::minstd_rand random(::GetCurrentProcessId() ^ std::random_device {}());
    const size_t separator = path.find_last_of(L"\\/");
    const std::wstring folder = separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
    for (;;) {
        // A short name of its own in the folder: the path's own name may be
        // as long as a name can be already.
        const std::wstring name = folder + L".renumbra-" + std::to_wstring(::GetCurrentProcessId()) + L"-"
            + std::to_wstring(counter++) + L"-" + std::to_wstring(random() & 0xFFFFF) + L".tmp";
        // Only "file not found" ends the search, so the folder must exist. Nothing is reserved:
        // the caller's create or rename must itself fail if the name is taken meanwhile.
        if (::GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES
            && ::GetLastError() == ERROR_FILE_NOT_FOUND)
            return name;
    }
}

} // namespace platform::win32
