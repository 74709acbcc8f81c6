#pragma once

#include "core/Progress.h"
#include "core/RowFailure.h"
#include "platform/Folder.h"
#include "platform/Move.h"

#include <optional>
#include <string>

namespace core {

// Puts the file at `from` under the path `to` without ever replacing a file,
// also across devices, and tells why it failed: empty when it was moved, and
// when `from` and `to` are the same path and the file is there already
// (nothing to do).
std::optional<FailReason> PlaceFileFailure(const std::string& from, const std::string& to);

// The same for a rename within one folder, made through that folder opened
// once in `folders`: a folder whose path is given to another folder or a
// link meanwhile cannot send the rename elsewhere. With `folder` known (an
// inode), a folder that is no longer that one fails the rename. A rename
// between folders is a move by path, as PlaceFileFailure.
std::optional<FailReason> RenameFailure(platform::OpenFolders& folders, const std::string& from,
    const std::string& to, const platform::FileIdentity& folder = {});

// The same with the move's result, telling `progress` how a copy across
// devices goes: step(bytes copied, file size) between chunks. A step that
// answers false stops the copy: Cancelled, and the file stays at `from`.
platform::MoveResult PlaceFile(const std::string& from, const std::string& to, Progress& progress);

// A failed move's result in the terms the user is told.
FailReason ReasonOf(platform::MoveResult result);

} // namespace core
