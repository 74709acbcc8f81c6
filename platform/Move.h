#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// What became of a move. Every result but Moved means both paths are as they
// were before the call.
enum class MoveResult {
    Moved,
    TargetExists, // something already has the target name
    SourceMissing, // nothing has the source name
    TargetFolderMissing, // the folder of the target name does not exist
    AccessDenied, // the system refused (permissions, read-only)
    CrossDeviceFolder, // a folder cannot move to another file system
    Cancelled, // the copy across file systems was stopped by its caller
    Failed, // anything else (I/O error, no space, ...)
};

// Told how far a copy across file systems is, between chunks of a few
// megabytes: the bytes copied and the file's size. False stops the move.
using CopyProgress = std::function<bool(uint64_t copied, uint64_t size)>;

// A short English text for logs and tests, e.g. "target exists".
const char* Describe(MoveResult result);

// Renames or moves `from` to `to`; never replaces an existing `to`. Paths are
// bytes, used as given. A symbolic link moves as the link itself.
//
// Within one file system the kernel renames without replacing; where the file
// system refuses that, a file is hard-linked to the new name and the old name
// removed (a folder then fails). Across file systems a regular file is copied
// into a temporary file in the target folder, flushed, given the source's
// mode and times, linked to the target name and only then removed at its
// source: killed at any moment, the file is whole under its source or its
// target name, never partial under the target name. A symbolic link is
// recreated there; a folder fails with CrossDeviceFolder.
MoveResult MoveNoReplace(const std::string& from, const std::string& to);

// The same, telling `progress` how a copy across file systems goes. A copy
// it stops leaves the file whole at its source and no copy behind
// (Cancelled).
MoveResult MoveNoReplace(const std::string& from, const std::string& to, const CopyProgress& progress);

namespace detail {

    // The steps of a move across file systems that a test can make fail.
    enum class MoveStep { None, CreateTemp, Copy, Flush, Link, RemoveSource };

    // Faults a test injects to reach paths a healthy local disk never takes.
    struct MoveFaults {
        bool refuseNoReplace = false; // act as a file system without RENAME_NOREPLACE
        bool noAnonymousTemp = false; // act as a file system without O_TMPFILE
        MoveStep failAt = MoveStep::None; // this step fails (RemoveSource with EACCES, others EIO)
        uint64_t copyChunk = 0; // bytes per copied chunk, 0 for the usual size
    };

    // Sets the faults for moves made by the calling thread; {} clears them.
    void SetMoveFaults(const MoveFaults& faults);

    // The faults set for the calling thread.
    const MoveFaults& CurrentMoveFaults();

    // Whether the calling thread's faults make this step fail.
    bool FailsAt(MoveStep step);

} // namespace detail

} // namespace platform
