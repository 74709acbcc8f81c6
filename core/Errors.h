#pragma once

#include "platform/UserError.h"

#include <string>

namespace core {

// An error that ends a command and is shown to the user in the standard
// error box (its text followed by "."). One type for every layer: the native
// picture readers below core throw it too.
using UserError = platform::UserError;

// "'%s' は整数ではありません"
[[noreturn]] void ThrowNotAnInteger(const std::string& text);

} // namespace core
