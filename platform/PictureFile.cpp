#include "platform/PictureFile.h"

#include "platform/FileDescriptor.h"
#include "platform/FileIo.h"
#include "platform/UserError.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

void ThrowInvalidBitmap()
{
    throw UserError("ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です");
}

void ThrowStreamReadError()
{
    throw UserError("ｽﾄﾘｰﾑからの読み込みｴﾗｰ");
}

void ThrowCannotOpen(const std::string& path)
{
    throw UserError("ﾌｧｲﾙ " + path + " は開けません");
}

void ThrowDibError(DibError error)
{
    if (IsTruncation(error))
        ThrowStreamReadError();
    ThrowInvalidBitmap();
}

std::vector<uint8_t> ReadPictureFile(const std::string& path)
{
    // Non-blocking so that opening a pipe cannot hang; only regular files are
    // read, through this one descriptor, never mapped.
    const FileDescriptor fd(OpenForReading(path));
    struct stat st;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        ThrowCannotOpen(path);
    std::vector<uint8_t> data;
    data.reserve(std::min<size_t>(size_t(st.st_size), MaxPictureFileBytes));
    uint8_t chunk[65536];
    while (data.size() < MaxPictureFileBytes) {
        const ssize_t got
            = ::read(fd.get(), chunk, std::min(sizeof chunk, MaxPictureFileBytes - data.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ThrowStreamReadError();
        if (got == 0)
            break;
        data.insert(data.end(), chunk, chunk + got);
    }
    return data;
}

} // namespace platform
