/*
 * Gathers what the kernel knows of a file so that it can be recognised later. IdentityIn does the
 * statx work for both WholeIdentityOf and NamesFile, while IdentityOf takes just device and inode
 * from lstat. A failed status call gives nothing or false, but an unknown file system is only
 * recorded as 0.
 */
#include "platform/FileIdentity.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>

namespace platform {

namespace {

    int64_t Nanoseconds(const struct statx_timestamp& t)
    {
        return int64_t(t.tv_sec) * 1000000000 + int64_t(t.tv_nsec);
    }

} // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    // The remaining fields keep their zero defaults.
    return FileIdentity { static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino) };
}

std::optional<FileIdentity> IdentityIn(int folder, const std::string& name, uint64_t fileSystem)
{
    struct statx st;
    const unsigned mask = STATX_INO | STATX_SIZE | STATX_CTIME | STATX_BTIME;
    // An empty name makes statx describe `folder` itself. Cached attributes are accepted, which
    // spares a network file system a round trip.
    const int flags = AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC | (name.empty() ? AT_EMPTY_PATH : 0);
    if (::statx(folder, name.c_str(), flags, mask, &st) != 0)
        return std::nullopt;
    FileIdentity id;
    // The same number lstat gives: glibc's makedev of major and minor.
    id.device = static_cast<uint64_t>(makedev(st.stx_dev_major, st.stx_dev_minor));
    id.inode = st.stx_ino;
    id.fileSystem = fileSystem;
    // The returned mask tells whether the file system supplied a birth time; without it the field
    // must stay 0, meaning unknown.
    id.birth = (st.stx_mask & STATX_BTIME) ? Nanoseconds(st.stx_btime) : 0;
    id.size = st.stx_size;
    id.change = Nanoseconds(st.stx_ctime);
    return id;
}

std::optional<FileIdentity> WholeIdentityOf(const std::string& path)
{
    struct statfs fs;
    uint64_t fileSystem = 0;
    if (::statfs(path.c_str(), &fs) == 0)
        std::memcpy(&fileSystem, &fs.f_fsid, sizeof fs.f_fsid);
    return IdentityIn(AT_FDCWD, path, fileSystem);
}

bool NamesFile(const std::string& path, const FileIdentity& recorded)
{
    std::optional<FileIdentity> now = IdentityIn(AT_FDCWD, path, 0);
    if (!now)
        return false;
    // If statfs fails here, the file system stays 0 and SameFile decides without it.
    if (now->device != recorded.device) {
        struct statfs fs;
        if (::statfs(path.c_str(), &fs) == 0)
            std::memcpy(&now->fileSystem, &fs.f_fsid, sizeof fs.f_fsid);
    }
    return SameFile(recorded, *now);
}

uint64_t FileSystemOf(int fd)
{
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0)
        return 0;
    // The id is an opaque structure, so its bytes are copied. Zeroing first defines any bytes it
    // does not fill.
    uint64_t id = 0;
    static_assert(sizeof fs.f_fsid <= sizeof id);
    std::memcpy(&id, &fs.f_fsid, sizeof fs.f_fsid);
    return id;
}

} // namespace platform
