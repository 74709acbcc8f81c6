// The name maker on arbitrary fixed strings, numbers, digit counts and old
// names. Input: four bytes of number, four bytes of digit count, one byte of
// fixed-string length, the fixed string, then the old name.
// The new name is the fixed string, then at most `digitCount` digits that
// end in the number's own digits, then the old name from its first dot on.
#include "core/NewName.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 9)
        return 0;
    int32_t number;
    int32_t digitCount;
    std::memcpy(&number, data, 4);
    std::memcpy(&digitCount, data + 4, 4);
    const size_t fixedLength = std::min<size_t>(data[8], size - 9);
    const std::string fixed(reinterpret_cast<const char*>(data + 9), fixedLength);
    const std::string oldName(reinterpret_cast<const char*>(data + 9 + fixedLength), size - 9 - fixedLength);

    const std::string made = core::MakeNewName(fixed, number, digitCount, oldName);

    const size_t dot = oldName.find('.');
    const std::string extension = dot == std::string::npos ? std::string() : oldName.substr(dot);
    Check(made.size() >= fixed.size() + extension.size());
    Check(made.compare(0, fixed.size(), fixed) == 0);
    Check(made.compare(made.size() - extension.size(), extension.size(), extension) == 0);

    const std::string digits = made.substr(fixed.size(), made.size() - fixed.size() - extension.size());
    const std::string decimal = std::to_string(number);
    // Never more digits than asked for, nor more than five zeros and the number.
    Check(digits.size() == (digitCount <= 0 ? 0 : std::min<size_t>(size_t(digitCount), 5 + decimal.size())));
    // The number's own digits end the field, as far as the field reaches.
    const size_t shown = std::min(digits.size(), decimal.size());
    Check(digits.compare(digits.size() - shown, shown, decimal, decimal.size() - shown, shown) == 0);
    // What comes before them is zeros.
    Check(digits.find_first_not_of('0') >= digits.size() - shown);
    return 0;
}
