#include "core/NewName.h"

#include <algorithm>

namespace core {

std::string MakeNewName(
    const std::string& fixed, int32_t number, int32_t digitCount, const std::string& oldName)
{
    const std::string padded = "00000" + std::to_string(number);
    std::string digits;
    if (digitCount > 0) {
        const auto length = static_cast<int64_t>(padded.size());
        const int64_t start = std::max<int64_t>(length - digitCount, 0);
        digits = padded.substr(static_cast<size_t>(start));
    }
    const size_t dot = oldName.find('.');
    const std::string extension = dot == std::string::npos ? std::string() : oldName.substr(dot);
    return fixed + digits + extension;
}

} // namespace core
