#include "platform/FileIo.h"

#include "platform/FileDescriptor.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

    std::atomic<uint64_t> fileFlushes { 0 }, folderFlushes { 0 };

} // namespace

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool MayWriteFile(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0)
        return S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) == 0;
    std::string folder = path;
    do {
        folder = FolderOf(folder);
        if (::stat(folder.c_str(), &st) == 0)
            return S_ISDIR(st.st_mode) && ::access(folder.c_str(), W_OK | X_OK) == 0;
    } while (folder != "/" && folder != ".");
    return false;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

std::optional<std::string> ReadAll(int fd)
{
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return bytes;
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

int OpenForReading(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

std::optional<size_t> ReadAt(int fd, uint64_t offset, void* into, size_t count)
{
    size_t filled = 0;
    while (filled < count) {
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
        if (filled < file.bytes.size())
            break; // the end of the file
        if (filled > maxBytes) {
            file.bytes.clear();
            file.status = FileBytes::Status::TooLarge;
            return file;
        }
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
    folderFlushes.fetch_add(1, std::memory_order_relaxed);
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.valid() && ::fsync(dir.get()) == 0;
}

FlushTally FlushesSoFar()
{
    return { fileFlushes.load(std::memory_order_relaxed), folderFlushes.load(std::memory_order_relaxed) };
}

} // namespace platform
