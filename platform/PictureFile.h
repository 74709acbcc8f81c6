#pragma once

#include "platform/Dib.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// The errors of the native picture readers, thrown as UserError.
[[noreturn]] void ThrowInvalidBitmap(); // "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です"
[[noreturn]] void ThrowStreamReadError(); // "ｽﾄﾘｰﾑからの読み込みｴﾗｰ"
[[noreturn]] void ThrowCannotOpen(const std::string& path); // "ﾌｧｲﾙ %s は開けません"
// The stream read error for a truncation, the invalid-bitmap error otherwise.
[[noreturn]] void ThrowDibError(DibError error);

// Reads a whole picture file. A file that cannot be opened, or is not a
// regular file (a folder, a pipe), throws the cannot-open error. Only the
// first MaxPictureFileBytes are read: no picture the readers accept needs more.
std::vector<uint8_t> ReadPictureFile(const std::string& path);

constexpr size_t MaxPictureFileBytes = (size_t(5) << 28) + (size_t(1) << 20);

namespace detail {

    // The reading loop that ReadPictureFile shares on both systems: `read`
    // fills up to the given count of bytes and answers how many (0 at the
    // end, below 0 for an error, which throws the stream read error);
    // `size`, the file's size by its status, only sets the first allocation.
    std::vector<uint8_t> ReadPictureBytes(uint64_t size, const std::function<ptrdiff_t(uint8_t*, size_t)>& read);

} // namespace detail

} // namespace platform
