#pragma once

#include "core/Progress.h"
#include "core/RowFailure.h"
#include "platform/Move.h"

#include <optional>
#include <string>

namespace core {

// Puts the file at `from` under the path `to` without ever replacing a file,
// also across devices, and tells why it failed: empty when it was moved, and
// when `from` and `to` are the same path and the file is there already
// (nothing to do).
std::optional<FailReason> PlaceFileFailure(const std::string& from, const std::string& to);

// The same with the move's result, telling `progress` how a copy across
// devices goes: step(bytes copied, file size) between chunks. A step that
// answers false stops the copy: Cancelled, and the file stays at `from`.
platform::MoveResult PlaceFile(const std::string& from, const std::string& to, Progress& progress);

// A failed move's result in the terms the user is told.
FailReason ReasonOf(platform::MoveResult result);

} // namespace core
