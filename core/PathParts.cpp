/*
 * Splits paths into folder, name and extension, and tells whether they are absolute or end with a
 * separator. The splitting functions rest on LastSeparator, which holds the rules of each syntax,
 * so folder and name joined give back the path unchanged. The work is on text alone: no file is
 * touched and no state is kept.
 */
#include "core/PathParts.h"

namespace core {

namespace {

    // Bytes 0xA0 to 0xDF fall between the two ranges because code page 932 has its single-byte
    // half-width katakana there.
    bool IsCp932LeadByte(unsigned char byte)
    {
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    }

    // Offset of the last separator, or npos. Also reports the last "." when
    // asked, under the same double-byte rule.
    size_t LastSeparator(std::string_view path, PathSyntax syntax, size_t* lastDot = nullptr)
    {
        size_t separator = std::string_view::npos;
        size_t dot = std::string_view::npos;
        if (syntax == PathSyntax::Posix) {
            separator = path.rfind('/');
            dot = path.rfind('.');
        } else if (syntax == PathSyntax::WindowsUtf8) {
            separator = path.find_last_of("\\/:");
            dot = path.rfind('.');
        } else {
            // The scan must run forward from the start: seen from the end, a 0x5C could be a
            // backslash or a trail byte. For the bytes 95 5C 5C 61 the lead byte 95 skips the
            // first 5C, and the separator found is at offset 2.
            for (size_t i = 0; i < path.size(); ++i) {
                const auto byte = static_cast<unsigned char>(path[i]);
                // A lead byte at the very end has no trail byte to skip and is taken as an
                // ordinary byte.
                if (IsCp932LeadByte(byte) && i + 1 < path.size()) {
                    ++i; // the trail byte is part of the character
                    continue;
                }
                if (byte == '\\' || byte == ':')
                    separator = i;
                else if (byte == '.')
                    dot = i;
            }
        }
        if (lastDot)
            *lastDot = dot;
        return separator;
    }

} // namespace

std::string FolderPart(std::string_view path, PathSyntax syntax)
{
    const size_t separator = LastSeparator(path, syntax);
    return separator == std::string_view::npos ? std::string() : std::string(path.substr(0, separator + 1));
}

std::string NamePart(std::string_view path, PathSyntax syntax)
{
    const size_t separator = LastSeparator(path, syntax);
    // A path ending with its separator gives an empty name, since substr accepts an offset equal
    // to the size.
    return separator == std::string_view::npos ? std::string(path) : std::string(path.substr(separator + 1));
}

std::string ExtensionPart(std::string_view path, PathSyntax syntax)
{
    size_t dot = std::string_view::npos;
    const size_t separator = LastSeparator(path, syntax, &dot);
    // In "a.b/c" the dot is at 1 and the separator at 3, so the dot belongs to the folder and the
    // result is blank. A name such as ".profile" is all extension.
    if (dot == std::string_view::npos || (separator != std::string_view::npos && separator > dot))
        return {};
    return std::string(path.substr(dot));
}

bool EndsWithSeparator(std::string_view path, PathSyntax syntax)
{
    if (path.empty())
        return false;
    if (syntax == PathSyntax::Posix)
        return path.back() == '/';
    if (syntax == PathSyntax::WindowsUtf8)
        return path.back() == '\\' || path.back() == '/';
    // The last byte may be the second of a double-byte character.
    return path.back() == '\\' && LastSeparator(path, syntax) == path.size() - 1;
}

bool IsAbsolutePath(std::string_view path, PathSyntax syntax)
{
    if (syntax == PathSyntax::Posix)
        return path.starts_with('/');
    const auto isSeparator = [&](char c) { return c == '\\' || (syntax == PathSyntax::WindowsUtf8 && c == '/'); };
    if (!path.empty() && isSeparator(path[0]))
        return true;
    // The length test guards the reads of path[1] and path[2] below, and leaves "C:" relative;
    // "C:a" fails there for want of a separator.
    const bool letter = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return letter && path[1] == ':' && isSeparator(path[2]);
}

std::string UpperAscii(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

} // namespace core
