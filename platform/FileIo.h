#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The folder part of a path: "." for a bare name, "/" for a name at the root.
std::string FolderOf(const std::string& path);

// Writes all of `bytes` to `fd`, going on after interruptions. False on any
// failure (a write that takes nothing included).
bool WriteAll(int fd, std::string_view bytes);

// Reads `fd` from its offset to its end, or nothing when a read fails.
std::optional<std::string> ReadAll(int fd);

// Opens the regular file at `path` for reading, or -1: a link in its place
// is not followed, and a FIFO or device is refused without ever waiting on it.
int OpenRegularFile(const std::string& path);
// Whether this process may write the file at `path`: the file itself when
// it is there, or else the nearest folder above it that is there (where the
// file, and the folders missing on the way, would be made).
bool MayWriteFile(const std::string& path);

// Makes the names just made or changed in `folder` durable.
bool SyncFolder(const std::string& folder);

} // namespace platform
