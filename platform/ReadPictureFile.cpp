#include "platform/PictureFile.h"

#include "platform/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::vector<uint8_t> ReadPictureFile(const std::string& path)
{
    // Non-blocking so that opening a pipe cannot hang; only regular files are read.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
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
