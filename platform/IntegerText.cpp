/*
 * Parses a whole text as a decimal int32_t, allowing leading spaces or tabs and one sign.
 */
#include "platform/IntegerText.h"

#include <charconv>

namespace platform {

std::optional<int32_t> ParseInt32(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::string_view digits = text.substr(i);
    // from_chars would accept a minus itself, so "+-5" has to be stopped here.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9')
        return std::nullopt;
    // 64 bits hold 2147483648, so "-2147483648" passes the range check after negation.
    int64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

} // namespace platform
