#pragma once

#include "RowFailure.h"

#include <optional>
#include <string>

namespace core {

// Puts the file at `from` under the path `to` without ever replacing a file,
// also across devices. True when it was moved, and when `from` and `to` are
// the same path and the file is there already (nothing to do).
bool PlaceFile(const std::string& from, const std::string& to);

// The same, telling why it failed: empty when the file is at `to`.
std::optional<FailReason> PlaceFileFailure(const std::string& from, const std::string& to);

} // namespace core
