/*
 * Asks Windows for the running program's path and cuts the folder from it; an empty string means
 * failure.
 */
#include "platform/ExecutablePath.h"

#include "platform/win32/WideText.h"

#include <windows.h>

namespace platform {

std::string ExecutablePath()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return std::string();
        // A full buffer means the path was cut.
        if (n < buffer.size()) {
            buffer.resize(n);
            return win32::Narrow(buffer);
        }
        // The length needed is not reported, so the buffer doubles until the path fits.
        buffer.resize(buffer.size() * 2);
    }
}

std::string ExecutableFolder()
{
    const std::string path = ExecutablePath();
    const size_t separator = path.find_last_of("\\/");
    // The separator stays, so "C:\app\x.exe" gives "C:\app\".
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

} // namespace platform
