#pragma once

#include <string>
#include <string_view>

namespace core {

// How a path is split. POSIX splits after the last "/". Windows splits after
// the last "\" or ":", taking the double-byte characters of code page 932
// whole, so the second byte of 表 or ソ (0x5C) never counts as a separator.
// WindowsUtf8 is the Windows program's own: its texts are UTF-8 (the W calls
// take them as UTF-16), whose bytes never look like ASCII, so it splits after
// the last "\", "/" or ":".
enum class PathSyntax { Posix, Windows, WindowsUtf8 };

// The syntax of the machine the program runs on.
#ifdef _WIN32
constexpr PathSyntax HostSyntax = PathSyntax::WindowsUtf8;
#else
constexpr PathSyntax HostSyntax = PathSyntax::Posix;
#endif

// The separator the syntax writes between a folder and a name.
constexpr char SeparatorOf(PathSyntax syntax)
{
    return syntax == PathSyntax::Posix ? '/' : '\\';
}

// The bytes that separate the host's paths (each a character of its own in
// the host's syntax, so a search may start anywhere).
constexpr std::string_view HostSeparators = HostSyntax == PathSyntax::Posix ? "/" : "\\/:";

// Whether the path ends with a separator (names a folder as such); a drive
// alone ("C:") does not.
bool EndsWithSeparator(std::string_view path, PathSyntax syntax = HostSyntax);

// Whether the path does not depend on the working folder: "/..." on POSIX;
// a drive and its root ("C:\..."), a UNC path ("\\\\server\...") or the
// current drive's root ("\...") on Windows.
bool IsAbsolutePath(std::string_view path, PathSyntax syntax = HostSyntax);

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
