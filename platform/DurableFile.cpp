#include "platform/DurableFile.h"

#include "platform/FileDescriptor.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace platform {

bool AppendFile::open(const std::string& path, bool exclusive)
{
    close();
    // Another program may rotate the journal between the open and the lock:
    // the lock only counts on the file that still has the name.
    for (int attempt = 0; attempt < 4; ++attempt) {
        struct stat before;
        const bool existed = ::lstat(path.c_str(), &before) == 0;
        // Non-blocking, so that a FIFO in the journal's place cannot hold the open.
        FileDescriptor fd(
            ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
        struct stat st, now;
        if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        if (::flock(fd.get(), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
            return false;
        if (::lstat(path.c_str(), &now) != 0 || now.st_ino != st.st_ino || now.st_dev != st.st_dev)
            continue;
        m_fd = fd.release();
        m_created = !existed;
        m_path = path;
        return true;
    }
    return false;
}

bool AppendFile::sync()
{
    if (::fdatasync(m_fd) != 0)
        return false;
    if (m_created) {
        if (!SyncFolder(FolderOf(m_path)))
            return false;
        m_created = false;
    }
    return true;
}

uint64_t AppendFile::size() const
{
    struct stat st;
    return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

void AppendFile::truncate(uint64_t size)
{
    if (m_fd >= 0) {
        [[maybe_unused]] const int ignored = ::ftruncate(m_fd, static_cast<off_t>(size));
    }
}

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    const FileDescriptor fd(OpenRegularFile(path));
    if (!fd.valid())
        return std::nullopt;
    return ReadAll(fd.get());
}

bool RewriteDurably(const std::string& path, std::string_view bytes)
{
    std::string temp = path + ".XXXXXX";
    const int raw = ::mkostemp(temp.data(), O_CLOEXEC);
    if (raw < 0)
        return false;
    const FileDescriptor fd(raw);
    if (!WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return SyncFolder(FolderOf(path));
}

bool ReplaceDurably(
    const std::string& path, const std::vector<FilePiece>& pieces, const std::string& setAside)
{
    std::string temp = path + ".XXXXXX";
    const int raw = ::mkostemp(temp.data(), O_CLOEXEC);
    if (raw < 0)
        return false;
    const FileDescriptor fd(raw);
    std::vector<char> buffer(size_t(1) << 20);
    bool copied = true;
    for (const FilePiece& piece : pieces) {
        for (uint64_t at = piece.from; copied && at < piece.to;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(buffer.size(), piece.to - at));
            copied = ReadAt(piece.fd, at, n, buffer.data()) && WriteAll(fd.get(), { buffer.data(), n });
            at += n;
        }
    }
    if (!copied || ::fsync(fd.get()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    bool placed;
    if (setAside.empty()) {
        placed = ::rename(temp.c_str(), path.c_str()) == 0;
    } else if (::syscall(SYS_renameat2, AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE)
        == 0) {
        // The two files swapped names at once; the old one goes aside.
        placed = true;
        if (::rename(temp.c_str(), setAside.c_str()) != 0)
            ::unlink(temp.c_str());
    } else {
        placed = ::rename(path.c_str(), setAside.c_str()) == 0 && ::rename(temp.c_str(), path.c_str()) == 0;
    }
    if (!placed) {
        ::unlink(temp.c_str());
        return false;
    }
    return SyncFolder(FolderOf(path));
}

bool ReadAt(int fd, uint64_t at, size_t n, char* out)
{
    while (n > 0) {
        const ssize_t got = ::pread(fd, out, n, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        out += got;
        n -= static_cast<size_t>(got);
        at += static_cast<uint64_t>(got);
    }
    return true;
}

uint64_t SizeOf(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

bool RenameOver(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool MakeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const std::string parent = FolderOf(path);
    if (parent != path && parent != "." && parent != "/" && !MakeFolders(parent))
        return false;
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

} // namespace platform
