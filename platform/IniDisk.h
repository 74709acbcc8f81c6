#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// What IniFile asks of each system: the file on disk and the encoding of its
// texts (bytes as they are on Linux; code page 932 on Windows, converted
// here, so that the program's texts stay UTF-8).
namespace platform::inidisk {

// The whole file; an empty text when it does not exist; nothing when it
// exists but cannot be read.
std::optional<std::string> ReadWhole(const std::string& path);

// A text of the program as the file holds it.
std::string FileText(std::string_view text);

// A value of the file as a text of the program, cut to its first `maxBytes`
// bytes in the file (never inside a character where the encoding has
// double-byte characters).
std::string ProgramText(std::string_view value, size_t maxBytes);

// Replaces the file with what `edit` makes of its present bytes, as a whole
// new file. False, the file untouched, where the file or its folder is
// read-only, the file cannot be read, or a step of the write fails.
bool Rewrite(const std::string& path, const std::function<std::string(const std::string&)>& edit);

} // namespace platform::inidisk
