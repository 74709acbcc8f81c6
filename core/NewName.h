#pragma once

#include <cstdint>
#include <string>

namespace core {

// The new file name: the fixed string, then the last `digitCount` characters
// of "00000" followed by the number in decimal (the whole text when
// `digitCount` is that long or longer, nothing when it is 0 or below), then
// the old name's extension from its first "." on. Pure; touches no file.
std::string MakeNewName(
    const std::string& fixed, int32_t number, int32_t digitCount, const std::string& oldName);

} // namespace core
