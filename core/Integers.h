#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// A signed 32-bit integer written as the whole text: leading blanks and one
// sign allowed, then decimal digits and nothing else.
std::optional<int32_t> ParseInt32(std::string_view text);

// ParseInt32, or the error "'text' は整数ではありません".
int32_t StrToInt(const std::string& text);

} // namespace core
