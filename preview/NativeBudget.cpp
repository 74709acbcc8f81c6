/*
 * Estimates from a file's headers the memory that reading it would take, and compares that with
 * the decode budget. NativeFitsBudget recognises the format by its first bytes and asks BmpPixels
 * or IconPixels for a pixel count. A count of 0 means nothing could be judged, and the file is let
 * through.
 */
#include "preview/NativeBudget.h"

#include "platform/FileDescriptor.h"
#include "platform/IcoReader.h"
#include "plugins/abi/spi_abi.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

uint32_t Le(const uint8_t* at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | at[i];
    return v;
}

uint64_t Side(const uint8_t* at)
{
    // The height is negative in a top-down DIB, so the field is read as signed and its absolute
    // value taken: -10 counts as 10 rows.
    return uint64_t(std::llabs(int64_t(int32_t(Le(at, 4)))));
}

// The pixels a BMP's header declares (file header, then the DIB header).
uint64_t BmpPixels(const uint8_t* head)
{
    if (Le(head + 14, 4) == 12)
        return uint64_t(Le(head + 18, 2)) * Le(head + 20, 2);
    return Side(head + 18) * Side(head + 22);
}

// The most pixels, colour and mask together, that any image of an icon
// directory declares.
uint64_t IconPixels(int fd, const uint8_t* head)
{
    const uint32_t count = Le(head + 4, 2);
    std::vector<uint8_t> directory(size_t(count) * 16);
    if (::pread(fd, directory.data(), directory.size(), 6) != ssize_t(directory.size()))
        return 0;
    uint64_t most = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t image[12] = {};
        if (::pread(fd, image, sizeof image, off_t(Le(&directory[size_t(i) * 16 + 12], 4)))
            != ssize_t(sizeof image))
            continue;
        const bool png = image[0] == 0x89 && image[1] == 'P';
        // A PNG image is charged the largest side allowed, as its real size is not read. A DIB in
        // an icon declares colour and mask rows together, so 32 x 64 means 32 * 32 * 2 = 2048
        // pixels.
        const uint64_t pixels = png ? uint64_t(platform::MaxIconPngSide) * platform::MaxIconPngSide
                                    : Side(image + 4) * (Side(image + 8) / 2) * 2;
        most = std::max(most, pixels);
    }
    return most;
}

} // namespace

bool NativeFitsBudget(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer; the S_ISREG test below
    // then leaves it unjudged.
    const platform::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid())
        return true;
    const int fd = file.get();
    uint8_t head[26] = {};
    struct stat st { };
    uint64_t pixels = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
        && ::pread(fd, head, sizeof head, 0) == ssize_t(sizeof head)) {
        if (head[0] == 'B' && head[1] == 'M')
            pixels = BmpPixels(head);
        else if (Le(head, 2) == 0 && (Le(head + 2, 2) == 1 || Le(head + 2, 2) == 2))
            pixels = IconPixels(fd, head);
    }
    return pixels == 0 || uint64_t(st.st_size) + pixels * 4 <= uint64_t(SPI_DECODE_BUDGET_BYTES);
}
