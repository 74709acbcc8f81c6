#include "platform/PictureFile.h"

#include "platform/FileDescriptor.h"
#include "platform/FileIo.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::vector<uint8_t> ReadPictureFile(const std::string& path)
{
    // Non-blocking so that opening a pipe cannot hang; only regular files are
    // read, through this one descriptor, never mapped.
    const FileDescriptor fd(OpenForReading(path));
    struct stat st;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        ThrowCannotOpen(path);
    return detail::ReadPictureBytes(static_cast<uint64_t>(st.st_size), [&](uint8_t* data, size_t wanted) {
        for (;;) {
            const ssize_t got = ::read(fd.get(), data, wanted);
            if (got >= 0 || errno != EINTR)
                return static_cast<ptrdiff_t>(got);
        }
    });
}

} // namespace platform
