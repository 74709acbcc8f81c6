#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// A signed 32-bit integer written as the whole text: leading blanks and one
// sign allowed, then decimal digits and nothing else. The one rule for every
// integer the program reads, from a field or from the settings file.
std::optional<int32_t> ParseInt32(std::string_view text);

// The value of one hexadecimal digit (either letter case), or -1.
constexpr int HexDigitValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace platform
