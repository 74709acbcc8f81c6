#pragma once

#include <string>
#include <string_view>

namespace core {

// How a path is split. POSIX splits after the last "/". Windows splits after
// the last "\" or ":", taking the double-byte characters of code page 932
// whole, so the second byte of 表 or ソ (0x5C) never counts as a separator.
enum class PathSyntax { Posix, Windows };

// The syntax of the machine the program runs on.
constexpr PathSyntax HostSyntax = PathSyntax::Posix;

// Everything up to and including the last separator; blank when there is none.
std::string FolderPart(std::string_view path, PathSyntax syntax = HostSyntax);

// Everything after the last separator.
std::string NamePart(std::string_view path, PathSyntax syntax = HostSyntax);

// The text from the last "." to the end, dot included, when no separator
// follows that dot; otherwise blank.
std::string ExtensionPart(std::string_view path, PathSyntax syntax = HostSyntax);

// Upper-cases the letters a to z only; every other byte stays.
std::string UpperAscii(std::string_view text);

} // namespace core
