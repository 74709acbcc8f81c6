#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace platform {

// The folder part of a path: "." for a bare name, "/" for a name at the root.
std::string FolderOf(const std::string& path);

// Writes all of `bytes` to `fd`, going on after interruptions. False on any
// failure (a write that takes nothing included).
bool WriteAll(int fd, std::string_view bytes);

// Reads `fd` from its offset to its end, or nothing when a read fails.
std::optional<std::string> ReadAll(int fd);

// Linux's own, from here to FlushesSoFar except SyncFolder: Windows reads
// through its handles (win32/Handle.h) and flushes with FlushFileBuffers.

// Opens a file the program reads by name, or -1 (errno set). Never waits:
// a FIFO without a writer opens at once; never becomes the controlling
// terminal; not inherited by programs started later. The caller checks what
// it opened with fstat and reads through this descriptor only, so a name
// swapped for something else afterwards changes nothing.
int OpenForReading(const std::string& path);

// Reads up to `count` bytes at `offset` of `fd` into `into`, going on after
// interruptions: fewer only at the end of the file (or of a FIFO's data).
// Nothing when a read fails.
std::optional<size_t> ReadAt(int fd, uint64_t offset, void* into, size_t count);

// What one bounded read of a file found.
struct FileBytes {
    enum class Status {
        Read, // `bytes` is the whole file
        Missing, // no such name
        TooLarge, // a regular file over the limit: nothing read
        Unreadable, // not a regular file (a FIFO, a device, a folder), or a read failed
    };
    Status status = Status::Unreadable;
    std::string bytes;
    struct stat info { }; // the opened file's status, for Read and TooLarge
};

// The whole regular file at `path` when it holds at most `maxBytes`, read
// through one non-blocking descriptor. A file that grows past the limit
// while it is read counts as too large; one cut short counts as read.
FileBytes ReadRegularFile(const std::string& path, size_t maxBytes);

// Flushes a file's data and status to the disk (fsync).
bool FlushFile(int fd);

// Whether this process may write the file at `path`: the file itself when
// it is there, or else the nearest folder above it that is there (where the
// file, and the folders missing on the way, would be made).
bool MayWriteFile(const std::string& path);

// Makes the names just made or changed in `folder` durable.
bool SyncFolder(const std::string& folder);

// How many flushes FlushFile and SyncFolder have made in this process: a
// way to see what a save costs the disk.
struct FlushTally {
    uint64_t files = 0;
    uint64_t folders = 0;
};
FlushTally FlushesSoFar();

} // namespace platform
