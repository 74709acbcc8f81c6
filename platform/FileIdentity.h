#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Which file a name stands for: its device and inode, as lstat gives them,
// and where known what still tells the file when its disk comes back under
// another device number: the file system's own identity (statfs f_fsid,
// taken from the file system's UUID on ext4 and Btrfs), the file's birth
// time, its size and its change time. Two identities are equal when device
// and inode are; the rest is evidence for SameFile.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t fileSystem = 0; // 0: unknown
    int64_t birth = 0; // ns since 1970; 0: unknown
    uint64_t size = 0;
    int64_t change = 0; // ns since 1970

    bool operator==(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode;
    }
};

// Whether `now` is the file `recorded` was taken of. The same device and
// inode are the same file unless both birth times are known and differ (the
// inode went to a new file). On another device number the same file system,
// inode and birth time match it, or, where there is no birth time, the same
// size and change time.
bool SameFile(const FileIdentity& recorded, const FileIdentity& now);

// The device and inode of whatever has the name `path` now (a link is not
// followed); the rest is left unknown.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// The whole identity of whatever has the name `path` now (a link is not
// followed), its file system's included.
std::optional<FileIdentity> WholeIdentityOf(const std::string& path);

// Whether the name `path` stands for the file `recorded` was taken of
// (SameFile); the file system is asked for its identity only where the
// device number changed, so a check costs one status call as a rule.
bool NamesFile(const std::string& path, const FileIdentity& recorded);

// The whole identity of the entry `name` of the open folder `folder` (a link
// is not followed), its file system's identity being `fileSystem`.
std::optional<FileIdentity> IdentityIn(int folder, const std::string& name, uint64_t fileSystem);

// The file system identity of the open file `fd`, or 0.
uint64_t FileSystemOf(int fd);

} // namespace platform
