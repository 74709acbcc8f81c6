/*
 * ReadRegularFile opens through OpenForReading, checks the descriptor with fstat and fills its
 * buffer through ReadAt, so the check and the read concern the same file. FlushFile and SyncFolder
 * each raise a process-wide counter before flushing, and FlushesSoFar reports both.
 */
#include "platform/FileIo.h"

#include "platform/FileDescriptor.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Linux's reads by name (one non-blocking descriptor, read into memory, never
// mapped) and its flushes, counted; Windows reads through its handles
// (win32/Handle.h) and flushes with FlushFileBuffers.
namespace platform {

namespace {

    // Relaxed order is enough because no other data depends on these counts; the two loads in
    // FlushesSoFar are not one snapshot.
    std::atomic<uint64_t> fileFlushes { 0 }, folderFlushes { 0 };

} // namespace

int OpenForReading(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

std::optional<size_t> ReadAt(int fd, uint64_t offset, void* into, size_t count)
{
    size_t filled = 0;
    while (filled < count) {
        // pread leaves the descriptor's own offset alone, and a short read resumes just after the
        // bytes already filled.
        const ssize_t got = ::pread(
            fd, static_cast<char*>(into) + filled, count - filled, static_cast<off_t>(offset + filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    return filled;
}

FileBytes ReadRegularFile(const std::string& path, size_t maxBytes)
{
    FileBytes file;
    const FileDescriptor fd(OpenForReading(path));
    if (!fd.valid()) {
        file.status = errno == ENOENT ? FileBytes::Status::Missing : FileBytes::Status::Unreadable;
        return file;
    }
    // The status starts as Unreadable, so this return and the one after a failed read need not set
    // it.
    if (::fstat(fd.get(), &file.info) != 0 || !S_ISREG(file.info.st_mode))
        return file;
    if (static_cast<uint64_t>(file.info.st_size) > maxBytes) {
        file.status = FileBytes::Status::TooLarge;
        return file;
    }
    // One byte more than the limit shows a file that grew while it was read.
    file.bytes.resize(static_cast<size_t>(file.info.st_size) + 1);
    size_t filled = 0;
    for (;;) {
        const std::optional<size_t> got
            = ReadAt(fd.get(), filled, file.bytes.data() + filled, file.bytes.size() - filled);
        if (!got) {
            file.bytes.clear();
            return file;
        }
        filled += *got;
        // ReadAt comes back short only at the end, so room left in the buffer means the file is
        // finished.
        if (filled < file.bytes.size())
            break; // the end of the file
        if (filled > maxBytes) {
            file.bytes.clear();
            file.status = FileBytes::Status::TooLarge;
            return file;
        }
        // With a limit of 100 and a size of 10 at fstat, a growing file gets buffers of 11, 22,
        // 44, 88 and 101 bytes; filling the last proves it too large.
        file.bytes.resize(std::min(file.bytes.size() * 2, maxBytes + 1));
    }
    file.bytes.resize(filled);
    file.status = FileBytes::Status::Read;
    return file;
}

bool FlushFile(int fd)
{
    fileFlushes.fetch_add(1, std::memory_order_relaxed);
    return ::fsync(fd) == 0;
}

bool SyncFolder(const std::string& folder)
{
    // Counted before the open, so a folder that cannot be opened still adds one.
    folderFlushes.fetch_add(1, std::memory_order_relaxed);
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.valid() && ::fsync(dir.get()) == 0;
}

FlushTally FlushesSoFar()
{
    return { fileFlushes.load(std::memory_order_relaxed), folderFlushes.load(std::memory_order_relaxed) };
}

} // namespace platform
