#include "platform/ShootingTimes.h"

#include "platform/ExifReader.h"
#include "platform/FileDescriptor.h"
#include "platform/FileIo.h"

#include <sys/stat.h>

namespace platform {

ShootingTimes::File ShootingTimes::readOne(const std::string& path)
{
    // One descriptor for the status and the read, so the cache key and the
    // bytes belong to one file. Not blocking: a FIFO in a file's place must
    // not hang the sort.
    const FileDescriptor fd(OpenForReading(path));
    struct stat status;
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0)
        return { std::nullopt, LocalTimeText(LastWriteTime(path)) }; // unreadable, perhaps not gone
    File file { std::nullopt, LocalTimeText(status.st_mtime) };
    if (!S_ISREG(status.st_mode))
        return file;
    const Version version { static_cast<int64_t>(status.st_size), static_cast<int64_t>(status.st_mtim.tv_sec),
        static_cast<int64_t>(status.st_mtim.tv_nsec) };
    file.taken = timeOf(
        path, version, [&] { return ReadShootingTime(fd.get(), static_cast<uint64_t>(status.st_size)); });
    return file;
}

} // namespace platform
