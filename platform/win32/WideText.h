#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// Texts at the edge of the Windows calls. Inside the program every text is
// UTF-8; file names go to the W calls as UTF-16, and the settings file and
// the classic plug-ins speak code page 932.

// UTF-8 to UTF-16. Bytes that are not UTF-8 become U+FFFD.
std::wstring Wide(std::string_view utf8);
// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD.
std::string Narrow(std::wstring_view utf16);

// Code page 932 (Shift-JIS as Windows has it) to UTF-8 and back. A character
// that 932 cannot hold comes back as "?", as the ANSI calls give it.
std::string Utf8FromCp932(std::string_view cp932);
std::string Cp932FromUtf8(std::string_view utf8);
// Whether every character of the UTF-8 text has a form in code page 932.
bool FitsCp932(std::string_view utf8);

} // namespace platform::win32
