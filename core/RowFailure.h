#pragma once

#include <cstdint>
#include <string>

namespace core {

// Why a command failed on a row's file, in the terms the user is told.
enum class FailReason : uint8_t {
    NameTaken, // another file already has the name
    FileGone, // the file is no longer where the table says
    FolderGone, // the target folder does not exist
    Denied, // the system refused (permissions, read-only)
    FolderAcross, // a folder cannot move to another file system
    BadName, // the new name is not a name in the file's folder
    Unlocated, // the table holds no place for the file
    Other, // an I/O error, no space, ...
};

// What a row keeps when a command failed on its file: the reason, and the
// full path where the file still is (empty when that is unknown), so a
// later undo can find it although column 2 shows a mark.
struct RowFailure {
    FailReason reason = FailReason::Other;
    std::string location;

    bool operator==(const RowFailure&) const = default;
};

// The reason as a short Japanese sentence for the mark cell's tooltip.
const char* Explain(FailReason reason);

} // namespace core
