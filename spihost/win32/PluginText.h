#pragma once

// The texts at the edge between the program (UTF-8) and a classic plug-in:
// UTF-16 for the W calls and the file system, the ANSI code page (932 on a
// Japanese system) for the A calls.

#include <optional>
#include <string>

namespace spihost {

std::wstring WideText(const std::string& utf8);
std::string Utf8Text(const std::wstring& wide);

// The name in the ANSI code page, when every character has a place there
// (no best-fit look-alikes); nothing otherwise.
std::optional<std::string> AnsiText(const std::wstring& wide);

// The same with "?" for each character that has none: for a plug-in that
// looks at a name's extension only.
std::string LossyAnsiText(const std::wstring& wide);

// The short (8.3) name of an existing file, in the ANSI code page; nothing
// when the volume gives none that the code page holds.
std::optional<std::string> ShortAnsiName(const std::wstring& path);

} // namespace spihost
