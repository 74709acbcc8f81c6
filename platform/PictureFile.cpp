/*
 * Turns picture-reading failures into UserErrors and gathers a file's bytes through a
 * caller-supplied read function, up to a fixed cap.
 */
#include "platform/PictureFile.h"

#include "platform/UserError.h"

#include <algorithm>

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

std::vector<uint8_t> detail::ReadPictureBytes(uint64_t size, const std::function<ptrdiff_t(uint8_t*, size_t)>& read)
{
    std::vector<uint8_t> data;
    // The size is only a hint, capped before allocating; the loop still reads to the real end if
    // the file has grown or shrunk.
    data.reserve(static_cast<size_t>(std::min<uint64_t>(size, MaxPictureFileBytes)));
    uint8_t chunk[65536];
    while (data.size() < MaxPictureFileBytes) {
        // With 100 bytes left below the cap, this asks for 100, not 65536.
        const ptrdiff_t got = read(chunk, std::min(sizeof chunk, MaxPictureFileBytes - data.size()));
        if (got < 0)
            ThrowStreamReadError();
        if (got == 0)
            break;
        data.insert(data.end(), chunk, chunk + got);
    }
    return data;
}

} // namespace platform
