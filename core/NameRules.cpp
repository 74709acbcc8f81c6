/*
 * Tests names against the Windows rules and folds letter case for comparing them, working on plain
 * bytes with no locale and no shared state. Byte tests are enough because no byte of a multi-byte
 * UTF-8 character falls in the ASCII range. The name check goes from the emptiness test through
 * characters and ending to the device names, and the prefix comparison folds copies of both texts
 * before comparing them.
 */
#include "core/NameRules.h"

#include <array>

namespace core {

namespace {

    char LowerAscii(char c)
    {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }

    bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (LowerAscii(a[i]) != LowerAscii(b[i]))
                return false;
        return true;
    }

    bool IsDeviceName(std::string_view name)
    {
        // A device keeps its meaning with any extension, and before it
        // Windows drops trailing spaces ("NUL .txt").
        std::string_view stem = name.substr(0, name.find('.'));
        while (!stem.empty() && stem.back() == ' ')
            stem.remove_suffix(1);
        static constexpr std::array<std::string_view, 4> Plain = { "con", "prn", "aux", "nul" };
        for (const std::string_view device : Plain)
            if (EqualIgnoringAsciiCase(stem, device))
                return true;
        // The length test comes first so that stem[3] exists. "com10" has five characters and
        // "com0" ends outside 1 to 9, so neither counts as a device.
        if (stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9')
            return EqualIgnoringAsciiCase(stem.substr(0, 3), "com") || EqualIgnoringAsciiCase(stem.substr(0, 3), "lpt");
        return false;
    }

} // namespace

bool IsWindowsFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // Without the cast, a signed char would turn UTF-8 bytes from 0x80 up negative, and they would
    // be refused as control characters.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
            return false;
    if (name.back() == '.' || name.back() == ' ')
        return false;
    return !IsDeviceName(name);
}

void FoldLetterCase(std::string& utf8)
{
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 'A' && byte <= 'Z') {
            utf8[i] = static_cast<char>(byte - 'A' + 'a');
        } else if (byte == 0xEF && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0xBC) {
            // U+FF21..U+FF3A (EF BC A1..BA) to U+FF41..U+FF5A (EF BD 81..9A).
            const auto last = static_cast<unsigned char>(utf8[i + 2]);
            if (last >= 0xA1 && last <= 0xBA) {
                utf8[i + 1] = static_cast<char>(0xBD);
                utf8[i + 2] = static_cast<char>(last - 0xA1 + 0x81);
            }
            // Steps over the other two bytes of the character, folded or not; the loop's own
            // increment then passes the last one.
            i += 2;
        }
    }
}

bool StartsWithFolded(std::string_view name, std::string_view prefix)
{
    if (name.size() < prefix.size())
        return false;
    // Cutting by the prefix's byte count works because folding keeps lengths.
    std::string a(name.substr(0, prefix.size())), b(prefix);
    FoldLetterCase(a);
    FoldLetterCase(b);
    return a == b;
}

} // namespace core
