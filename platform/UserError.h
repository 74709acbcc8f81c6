#pragma once

#include <stdexcept>

namespace platform {

// An error that ends a command and is shown to the user in the standard
// error box (its text followed by "."). The text is UTF-8 with any file
// name bytes left as they are. core::UserError is this same type.
class UserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace platform
