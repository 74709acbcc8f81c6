/*
 * Keeps files intact across crashes and between processes. AppendFile holds a locked descriptor
 * for appending, and its sync() also flushes the folder once when open() created the file. The
 * free functions replace, rename and read files by path. Where a name changes, SyncFolder follows
 * the change, because flushing a file does not flush its folder entry.
 */
#include "platform/DurableFile.h"

#include "platform/FileDescriptor.h"
#include "platform/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool AppendFile::open(const std::string& path, bool exclusive)
{
    close();
    struct stat before;
    // Has to be asked before the open, since O_CREAT hides whether the file was there.
    const bool existed = ::lstat(path.c_str(), &before) == 0;
    // Non-blocking, and a regular file only: a FIFO in the journal's place
    // neither holds the open nor takes the records.
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return false;
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return false;
    }
    // LOCK_NB applies to the shared lock too, so open() fails at once while another process holds
    // the file exclusively.
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_created = !existed;
    m_path = path;
    return true;
}

bool AppendFile::sync()
{
    if (::fdatasync(m_fd) != 0)
        return false;
    if (m_created) {
        if (!SyncFolder(FolderOf(m_path)))
            return false;
        // Cleared only after the folder was flushed, so a failed attempt is repeated by the next
        // sync().
        m_created = false;
    }
    return true;
}

uint64_t AppendFile::size() const
{
    struct stat st;
    return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

bool AppendFile::endsWithNewline() const
{
    const uint64_t bytes = size();
    char last = '\n';
    // pread leaves the file position alone; for a file of 10 bytes it reads offset 9.
    return bytes == 0 || (::pread(m_fd, &last, 1, static_cast<off_t>(bytes - 1)) == 1 && last == '\n');
}

void AppendFile::truncate(uint64_t size)
{
    if (m_fd >= 0) {
        [[maybe_unused]] const int ignored = ::ftruncate(m_fd, static_cast<off_t>(size));
    }
}

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    // A FIFO or a device in the file's place is never waited for.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat opened;
    if (!fd.valid() || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
        return std::nullopt;
    return ReadAll(fd.get());
}

bool RewriteDurably(const std::string& path, std::string_view bytes)
{
    // The temporary file lies in the same folder, as rename cannot cross file systems. mkostemp
    // writes the chosen name over the X's in `temp`.
    std::string temp = path + ".XXXXXX";
    const int raw = ::mkostemp(temp.data(), O_CLOEXEC);
    if (raw < 0)
        return false;
    const FileDescriptor fd(raw);
    // The order matters: renaming before the fsync could leave the name on incomplete data after a
    // power cut.
    if (!WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return SyncFolder(FolderOf(path));
}

bool RenameOver(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0 && SyncFolder(FolderOf(to));
}

std::optional<FileIdentity> IdentityOf(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileIdentity { static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino) };
}

bool MakeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    // Recurses until it meets something that exists, then creates folders on the way back,
    // outermost first.
    const std::string parent = FolderOf(path);
    if (parent != path && parent != "." && parent != "/" && !MakeFolders(parent))
        return false;
    // EEXIST counts as success because another process may have created the folder since the stat
    // above.
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

} // namespace platform
