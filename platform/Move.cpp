#include "platform/Move.h"

#include "platform/FileDescriptor.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace platform {

namespace {

    using detail::MoveStep;

    // True when a test has asked this step to fail; errno is then set as the
    // kernel would have set it.
    bool Injected(MoveStep step)
    {
        if (!detail::FailsAt(step))
            return false;
        errno = step == MoveStep::RemoveSource ? EACCES : EIO;
        return true;
    }

    int RenameNoReplace(const char* from, const char* to)
    {
        if (detail::CurrentMoveFaults().refuseNoReplace) {
            errno = EINVAL;
            return -1;
        }
        // The raw call: it works whether or not the C library wraps it.
        return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE));
    }

    bool Exists(const std::string& path)
    {
        struct stat st;
        return ::lstat(path.c_str(), &st) == 0;
    }

    // The result for a failed call's errno. ENOENT and ENOTDIR are told apart by
    // whether the source is still there.
    MoveResult FromErrno(int error, const std::string& from)
    {
        switch (error) {
        case EEXIST:
        case ENOTEMPTY:
            return MoveResult::TargetExists;
        case EACCES:
        case EPERM:
        case EROFS:
            return MoveResult::AccessDenied;
        case ENOENT:
        case ENOTDIR:
            return Exists(from) ? MoveResult::TargetFolderMissing : MoveResult::SourceMissing;
        default:
            return MoveResult::Failed;
        }
    }

    // Removes the source after its content has reached `to`. Should that fail,
    // `to` is removed again so exactly one copy remains.
    MoveResult RemoveSourceOrUndo(const std::string& from, const std::string& to)
    {
        if (!Injected(MoveStep::RemoveSource) && ::unlink(from.c_str()) == 0)
            return MoveResult::Moved;
        const int error = errno;
        // Someone else removed the source meanwhile: `to` is now the only copy.
        if (error == ENOENT)
            return MoveResult::Moved;
        ::unlink(to.c_str());
        return FromErrno(error, from);
    }

    // Copies from the current offset of `in` to its end, `chunk` bytes at a
    // time; `progress` (when set) hears after each chunk and may stop the copy.
    // copy_file_range lets the kernel copy (or share extents) without a trip
    // through user memory; where it cannot work between these two files, plain
    // reads and writes go on from the same offsets.
    MoveResult CopyData(int in, int out, uint64_t size, const CopyProgress& progress)
    {
        constexpr uint64_t kQuietChunk = uint64_t(1) << 30;
        constexpr uint64_t kToldChunk = uint64_t(16) << 20;
        const uint64_t faultChunk = detail::CurrentMoveFaults().copyChunk;
        const uint64_t chunk = faultChunk ? faultChunk : progress ? kToldChunk : kQuietChunk;
        uint64_t copied = 0;
        const auto told = [&](ssize_t n) {
            copied += static_cast<uint64_t>(n);
            return !progress || progress(copied, size);
        };
        if (progress && !progress(0, size))
            return MoveResult::Cancelled;
        for (;;) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, chunk, 0);
            if (n == 0)
                return MoveResult::Moved;
            if (n > 0) {
                if (!told(n))
                    return MoveResult::Cancelled;
                continue;
            }
            if (errno == EINTR)
                continue;
            if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF)
                break;
            return MoveResult::Failed;
        }
        std::vector<char> buffer(std::min<uint64_t>(chunk, uint64_t(1) << 20));
        for (;;) {
            const ssize_t n = ::read(in, buffer.data(), buffer.size());
            if (n == 0)
                return MoveResult::Moved;
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return MoveResult::Failed;
            }
            if (!WriteAll(out, { buffer.data(), static_cast<size_t>(n) }))
                return MoveResult::Failed;
            if (!told(n))
                return MoveResult::Cancelled;
        }
    }

    // The new copy of a file in the target folder, not yet under the target
    // name: an anonymous O_TMPFILE where the file system has it, otherwise a
    // hidden, uniquely named file that is removed unless it is placed.
    class TempFile {
    public:
        // Creates the file; on failure valid() is false and errno tells why.
        explicit TempFile(const std::string& folder)
        {
            if (Injected(MoveStep::CreateTemp))
                return;
            if (!detail::CurrentMoveFaults().noAnonymousTemp) {
                const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
                if (fd >= 0) {
                    m_fd = fd;
                    return;
                }
                // EISDIR and EOPNOTSUPP: the kernel or file system lacks O_TMPFILE.
                if (errno != EISDIR && errno != EOPNOTSUPP && errno != EINVAL)
                    return;
            }
            std::string pattern = folder + "/.renumbra-move-XXXXXX";
            const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
            if (fd < 0)
                return;
            m_fd = fd;
            m_name = pattern;
        }
        ~TempFile()
        {
            if (m_fd >= 0)
                ::close(m_fd);
            if (!m_name.empty())
                ::unlink(m_name.c_str());
        }
        TempFile(const TempFile&) = delete;
        TempFile& operator=(const TempFile&) = delete;

        bool valid() const { return m_fd >= 0; }
        int fd() const { return m_fd; }

        // Gives the file the name `to`, failing with EEXIST if it is taken.
        bool place(const std::string& to)
        {
            if (Injected(MoveStep::Link))
                return false;
            if (m_name.empty()) {
                // The /proc form needs no privilege; AT_EMPTY_PATH needs
                // CAP_DAC_READ_SEARCH but works without /proc.
                const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
                if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0)
                    return true;
                if (errno != ENOENT)
                    return false;
                return ::linkat(m_fd, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0;
            }
            if (::linkat(AT_FDCWD, m_name.c_str(), AT_FDCWD, to.c_str(), 0) != 0)
                return false;
            ::unlink(m_name.c_str());
            m_name.clear();
            return true;
        }

    private:
        int m_fd = -1;
        std::string m_name; // empty for an anonymous file or once placed
    };

    MoveResult CopyFileAcross(const std::string& from, const std::string& to, const std::string& folder,
        const CopyProgress& progress)
    {
        // Non-blocking: a FIFO in the file's place is refused, not waited on.
        FileDescriptor in(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!in.valid())
            return FromErrno(errno, from);
        struct stat st;
        if (::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode))
            return MoveResult::Failed;

        TempFile temp(folder);
        if (!temp.valid())
            return FromErrno(errno, from);
        if (Injected(MoveStep::Copy))
            return MoveResult::Failed;
        // A stopped or failed copy is dropped with the temporary file.
        if (const MoveResult copied
            = CopyData(in.get(), temp.fd(), static_cast<uint64_t>(st.st_size), progress);
            copied != MoveResult::Moved)
            return copied;
        // Owner first: changing it can clear the set-id bits that fchmod restores.
        // Only a privileged process may give a file away; otherwise it is ours.
        [[maybe_unused]] const int owned = ::fchown(temp.fd(), st.st_uid, st.st_gid);
        const struct timespec times[2] = { st.st_atim, st.st_mtim };
        if (::fchmod(temp.fd(), st.st_mode & 07777) != 0 || ::futimens(temp.fd(), times) != 0)
            return MoveResult::Failed;
        if (Injected(MoveStep::Flush) || ::fsync(temp.fd()) != 0)
            return MoveResult::Failed;
        if (!temp.place(to))
            return FromErrno(errno, from);
        SyncFolder(folder);
        return RemoveSourceOrUndo(from, to);
    }

    MoveResult LinkAcross(const std::string& from, const std::string& to)
    {
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
        if (n < 0)
            return FromErrno(errno, from);
        if (static_cast<size_t>(n) >= target.size())
            return MoveResult::Failed;
        target.resize(static_cast<size_t>(n));
        if (Injected(MoveStep::Link) || ::symlinkat(target.c_str(), AT_FDCWD, to.c_str()) != 0)
            return FromErrno(errno, from);
        struct stat st;
        if (::lstat(from.c_str(), &st) == 0) {
            const struct timespec times[2] = { st.st_atim, st.st_mtim };
            ::utimensat(AT_FDCWD, to.c_str(), times, AT_SYMLINK_NOFOLLOW);
        }
        return RemoveSourceOrUndo(from, to);
    }

    MoveResult MoveAcross(const std::string& from, const std::string& to, const CopyProgress& progress)
    {
        struct stat st;
        if (::lstat(from.c_str(), &st) != 0)
            return FromErrno(errno, from);
        if (S_ISDIR(st.st_mode))
            return MoveResult::CrossDeviceFolder;
        const std::string folder = FolderOf(to);
        struct stat folderStat;
        if (::stat(folder.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode))
            return MoveResult::TargetFolderMissing;
        // Spares a long copy when the name is visibly taken; the link that
        // places the copy is what actually guarantees nothing is replaced.
        if (Exists(to))
            return MoveResult::TargetExists;
        if (S_ISLNK(st.st_mode))
            return LinkAcross(from, to);
        if (S_ISREG(st.st_mode))
            return CopyFileAcross(from, to, folder, progress);
        return MoveResult::Failed; // devices, pipes and sockets stay where they are
    }

    // For file systems that refuse RENAME_NOREPLACE: link (which never replaces)
    // and then unlink. Folders cannot be hard-linked.
    MoveResult LinkThenUnlink(const std::string& from, const std::string& to, const CopyProgress& progress)
    {
        struct stat st;
        if (::lstat(from.c_str(), &st) != 0)
            return FromErrno(errno, from);
        if (S_ISDIR(st.st_mode))
            return MoveResult::Failed;
        // linkat without AT_SYMLINK_FOLLOW links a symbolic link itself.
        if (Injected(MoveStep::Link) || ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0)
            return errno == EXDEV ? MoveAcross(from, to, progress) : FromErrno(errno, from);
        return RemoveSourceOrUndo(from, to);
    }

} // namespace

MoveResult MoveNoReplace(const std::string& from, const std::string& to)
{
    return MoveNoReplace(from, to, CopyProgress());
}

MoveResult MoveNoReplace(const std::string& from, const std::string& to, const CopyProgress& progress)
{
    if (RenameNoReplace(from.c_str(), to.c_str()) == 0)
        return MoveResult::Moved;
    switch (errno) {
    case EXDEV:
        return MoveAcross(from, to, progress);
    case EINVAL: // also a folder into itself: the fallback refuses folders
    case ENOSYS:
    case EOPNOTSUPP:
        return LinkThenUnlink(from, to, progress);
    default:
        return FromErrno(errno, from);
    }
}

} // namespace platform
