#pragma once

// The names a classic plug-in's A calls get: the ANSI code page, 932 on a
// Japanese system, which is what the plug-in's own CreateFileA reads them
// in. (UTF-8 and UTF-16: platform/win32/WideText.h.)

#include <optional>
#include <string>

namespace spihost {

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
