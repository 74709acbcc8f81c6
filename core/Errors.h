#pragma once

#include <stdexcept>
#include <string>

namespace core {

// An error that ends a command and is shown to the user in the standard
// error box (its text followed by "."). The text is UTF-8 with any file
// name bytes left as they are.
class UserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "'%s' は整数ではありません"
[[noreturn]] void ThrowNotAnInteger(const std::string& text);

} // namespace core
