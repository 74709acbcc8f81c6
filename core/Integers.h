#pragma once

#include "platform/IntegerText.h"

#include <cstdint>
#include <string>

namespace core {

// A signed 32-bit integer written as the whole text: leading blanks and one
// sign allowed, then decimal digits and nothing else. Lives in platform so the
// settings file reads integers by the same rule.
using platform::ParseInt32;

// ParseInt32, or the error "'text' は整数ではありません".
int32_t StrToInt(const std::string& text);

} // namespace core
