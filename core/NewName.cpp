#include "core/NewName.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace core {

std::string MakeNewName(
    const std::string& fixed, int32_t number, int32_t digitCount, const std::string& oldName)
{
    // The text "00000" + number, built in place: the conversion makes one
    // name per row before its first rename.
    char padded[5 + 11];
    std::memcpy(padded, "00000", 5);
    const char* const end = std::to_chars(padded + 5, padded + sizeof padded, number).ptr;
    const auto length = static_cast<int64_t>(end - padded);
    const int64_t digits = digitCount > 0 ? std::min<int64_t>(digitCount, length) : 0;
    const size_t dot = oldName.find('.');
    const size_t extension = dot == std::string::npos ? 0 : oldName.size() - dot;
    std::string name;
    name.reserve(fixed.size() + static_cast<size_t>(digits) + extension);
    name.append(fixed).append(end - digits, static_cast<size_t>(digits));
    if (extension)
        name.append(oldName, dot, std::string::npos);
    return name;
}

} // namespace core
