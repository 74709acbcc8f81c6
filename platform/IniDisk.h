#pragma once

#include "platform/IniFile.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// What IniFile asks of each system: the file on disk and the encoding of its
// texts (bytes as they are on Linux; code page 932 on Windows, converted
// here, so that the program's texts stay UTF-8).
namespace platform::inidisk {

// The whole file when it is a regular file of at most `maxBytes`, read once
// through one handle that never waits (a FIFO or a device in its place reads
// as unreadable), with the stamp of what was read.
IniFile::Contents Read(const std::string& path, size_t maxBytes);

// A text of the program as the file holds it.
std::string FileText(std::string_view text);

// A value of the file as a text of the program, cut to its first `maxBytes`
// bytes in the file (never inside a character where the encoding has
// double-byte characters).
std::string ProgramText(std::string_view value, size_t maxBytes);

// Replaces the file with what `edit` makes of its bytes, as one whole new
// file. `known` is what the file held when last read or written: a file
// changed since (another stamp, or there where it was missing) is read again
// first, so someone else's write is kept. `known` ends as the file now is.
// False, the file untouched, where the file or its folder is read-only, the
// file cannot be read or is too large, or a step of the write fails.
bool Rewrite(const std::string& path, size_t maxBytes, IniFile::Contents& known,
    const std::function<std::string(const std::string&)>& edit);

} // namespace platform::inidisk
