/*
 * Converts text between UTF-8, UTF-16 and code page 932. Each conversion asks the system for the
 * length first, then fills a string of exactly that size. UTF-8 and code page 932 have no direct
 * way between them, so they meet through UTF-16.
 */
#include "platform/win32/WideText.h"

#include <windows.h>

namespace platform::win32 {

namespace {

    constexpr UINT ShiftJis = 932;

    std::wstring ToWide(UINT codePage, std::string_view text)
    {
        // The system call treats a length of 0 as an error, so empty text is answered before it.
        if (text.empty())
            return std::wstring();
        const int length = static_cast<int>(text.size());
        const int n = ::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
        std::wstring wide(static_cast<size_t>(n), L'\0');
        ::MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), n);
        return wide;
    }

    std::string FromWide(UINT codePage, std::wstring_view text, BOOL* lossy = nullptr)
    {
        if (text.empty())
            return std::string();
        const int length = static_cast<int>(text.size());
        // The UTF-8 conversion takes no default character and no flag.
        const bool utf8 = codePage == CP_UTF8;
        const int n = ::WideCharToMultiByte(
            codePage, 0, text.data(), length, nullptr, 0, nullptr, utf8 ? nullptr : lossy);
        std::string narrow(static_cast<size_t>(n), '\0');
        ::WideCharToMultiByte(
            codePage, 0, text.data(), length, narrow.data(), n, nullptr, utf8 ? nullptr : lossy);
        return narrow;
    }

} // namespace

std::wstring Wide(std::string_view utf8)
{
    return ToWide(CP_UTF8, utf8);
}

std::string Narrow(std::wstring_view utf16)
{
    return FromWide(CP_UTF8, utf16);
}

std::string Utf8FromCp932(std::string_view cp932)
{
    return Narrow(ToWide(ShiftJis, cp932));
}

std::string Cp932FromUtf8(std::string_view utf8)
{
    return FromWide(ShiftJis, Wide(utf8));
}

bool FitsCp932(std::string_view utf8)
{
    BOOL lossy = FALSE;
    // The converted text is dropped, as only the flag counts. It stays FALSE for empty text, which
    // returns before any conversion.
    FromWide(ShiftJis, Wide(utf8), &lossy);
    return !lossy;
}

} // namespace platform::win32
