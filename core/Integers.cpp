/*
 * Gives callers a parsed integer, or ends their command with an error that quotes the text.
 */
#include "core/Integers.h"

#include "core/Errors.h"

namespace core {

int32_t StrToInt(const std::string& text)
{
    if (auto value = ParseInt32(text))
        return *value;
    ThrowNotAnInteger(text);
}

void ThrowNotAnInteger(const std::string& text)
{
    throw UserError("'" + text + "' は整数ではありません");
}

} // namespace core
