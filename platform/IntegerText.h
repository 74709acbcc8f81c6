#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// A signed 32-bit integer written as the whole text: leading blanks and one
// sign allowed, then decimal digits and nothing else. The one rule for every
// integer the program reads, from a field or from the settings file.
std::optional<int32_t> ParseInt32(std::string_view text);

} // namespace platform
