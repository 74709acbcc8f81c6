/*
 * Converts UTF-16 names through one shared helper: the strict form turns its lost flag into
 * nothing, the lossy form ignores it, and the 8.3 form goes through the strict one.
 */
#include "spihost/win32/PluginText.h"

#include "platform/win32/WideText.h"

#include <windows.h>

namespace spihost {

namespace {

    std::string Ansi(const std::wstring& wide, BOOL* lost)
    {
        if (wide.empty())
            return {};
        if (GetACP() == CP_UTF8) // holds every name; the call takes neither flag nor default there
            return platform::win32::Narrow(wide);
        // Without this flag a look-alike could be substituted and lost would stay FALSE.
        const DWORD flags = WC_NO_BEST_FIT_CHARS;
        const int n
            = WideCharToMultiByte(CP_ACP, flags, wide.data(), int(wide.size()), nullptr, 0, "?", lost);
        std::string ansi(size_t(n), '\0');
        WideCharToMultiByte(CP_ACP, flags, wide.data(), int(wide.size()), ansi.data(), n, "?", lost);
        return ansi;
    }

} // namespace

std::optional<std::string> AnsiText(const std::wstring& wide)
{
    // Must start FALSE: Ansi does not write it for an empty name or under UTF-8.
    BOOL lost = FALSE;
    std::string ansi = Ansi(wide, &lost);
    if (lost)
        return std::nullopt;
    return ansi;
}

std::string LossyAnsiText(const std::wstring& wide)
{
    BOOL lost = FALSE;
    return Ansi(wide, &lost);
}

std::optional<std::string> ShortAnsiName(const std::wstring& path)
{
    const DWORD n = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (n == 0)
        return std::nullopt;
    std::wstring shortPath(n, L'\0');
    const DWORD got = GetShortPathNameW(path.c_str(), shortPath.data(), n);
    // On success n counts the terminator and got does not: 6 characters give 7, then 6. A got of n
    // or more means the name outgrew the buffer between the calls.
    if (got == 0 || got >= n)
        return std::nullopt;
    shortPath.resize(got);
    return AnsiText(shortPath);
}

} // namespace spihost
