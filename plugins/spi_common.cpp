#include "spi_common.h"

#include "LargeBlock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

static_assert(std::is_same_v<decltype(&IsSupported), SpiIsSupported>);
static_assert(std::is_same_v<decltype(&GetPictureInfo), SpiGetPictureInfo>);
static_assert(std::is_same_v<decltype(&GetPicture), SpiGetPicture>);

namespace spi {

namespace {

    void putLe16(uint8_t* p, uint32_t v)
    {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
    }

    void putLe32(uint8_t* p, uint32_t v)
    {
        putLe16(p, v);
        putLe16(p + 2, v >> 16);
    }

    // pread until `count` bytes or the end of the file; -1 on error.
    ssize_t readAt(int fd, uint8_t* out, size_t count, off_t offset)
    {
        size_t done = 0;
        while (done < count) {
            const ssize_t n = ::pread(fd, out + done, count - done, offset + static_cast<off_t>(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return -1;
            if (n == 0)
                break;
            done += static_cast<size_t>(n);
        }
        return static_cast<ssize_t>(done);
    }

    // Reads the picture named by the ABI arguments: the file `path` from `offset` on.
    Result readSource(const char* path, intptr_t offset, uint32_t flag, Bytes& out)
    {
        if (flag != SPI_SOURCE_FILE || !path || offset < 0)
            return BadArgument;
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return ReadError;
        Result result = ReadError;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && offset <= st.st_size) {
            const int64_t size = st.st_size - offset;
            if (size > MaxInputBytes) {
                result = TooLarge;
            } else {
                out.size = static_cast<size_t>(size);
                out.data.reset(new (std::nothrow) uint8_t[out.size ? out.size : 1]);
                if (!out.data)
                    result = NoMemory;
                else if (readAt(fd, out.data.get(), out.size, offset) == static_cast<ssize_t>(out.size))
                    result = Ok;
            }
        }
        ::close(fd);
        return result;
    }

} // namespace

bool sizeAllowed(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= MaxSide && height <= MaxSide && width * height <= MaxPixels;
}

size_t readHead(uint32_t fd, uint8_t* out, size_t count)
{
    const ssize_t n = readAt(static_cast<int>(fd), out, count, 0);
    return n < 0 ? 0 : static_cast<size_t>(n);
}

Dib::~Dib()
{
    std::free(m_header);
    std::free(m_bits);
}

Result Dib::allocate(int width, int height)
{
    if (!sizeAllowed(width, height))
        return TooLarge;
    m_width = width;
    m_height = height;
    m_stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t { 3 };
    const size_t imageSize = m_stride * static_cast<size_t>(height);
    m_header = static_cast<uint8_t*>(std::calloc(1, 40));
    m_bits = static_cast<uint8_t*>(spi::AllocateLargeBlock(imageSize));
    if (!m_header || !m_bits)
        return NoMemory;
    putLe32(m_header, 40); // biSize
    putLe32(m_header + 4, static_cast<uint32_t>(width)); // biWidth
    putLe32(m_header + 8, static_cast<uint32_t>(height)); // biHeight > 0: bottom-up
    putLe16(m_header + 12, 1); // biPlanes
    putLe16(m_header + 14, 24); // biBitCount
    putLe32(m_header + 20, static_cast<uint32_t>(imageSize)); // biSizeImage
    // biCompression (BI_RGB), densities and colour counts stay 0.
    if (m_stride != static_cast<size_t>(width) * 3)
        for (int y = 0; y < height; ++y)
            std::memset(
                row(y) + static_cast<size_t>(width) * 3, 0, m_stride - static_cast<size_t>(width) * 3);
    return Ok;
}

void Dib::fillWhite() const
{
    for (int y = 0; y < m_height; ++y)
        std::memset(row(y), 0xFF, static_cast<size_t>(m_width) * 3);
}

void Dib::handOver(SpiHandle* bitmapInfo, SpiHandle* bits)
{
    *bitmapInfo = m_header;
    *bits = m_bits;
    m_header = nullptr;
    m_bits = nullptr;
}

void putRgbaRow(uint8_t* out, const uint8_t* rgba, int width)
{
    for (int x = 0; x < width; ++x, out += 3, rgba += 4) {
        const unsigned a = rgba[3];
        out[0] = overWhite(rgba[2], a);
        out[1] = overWhite(rgba[1], a);
        out[2] = overWhite(rgba[0], a);
    }
}

void putPremultipliedRgbaRow(uint8_t* out, const uint8_t* rgba, int width)
{
    for (int x = 0; x < width; ++x, out += 3, rgba += 4) {
        const unsigned white = 255u - rgba[3];
        out[0] = premultipliedOverWhite(rgba[2], white);
        out[1] = premultipliedOverWhite(rgba[1], white);
        out[2] = premultipliedOverWhite(rgba[0], white);
    }
}

} // namespace spi

extern "C" {

SPI_EXPORT int32_t IsSupported(const char* /*path*/, uint32_t fileHandle)
{
    // The host passes the result of a failed open as it is; such a file is not ours.
    if (static_cast<int32_t>(fileHandle) < 0)
        return 0;
    return spi::recognise(fileHandle) ? 1 : 0;
}

SPI_EXPORT int32_t GetPictureInfo(const char* buf, intptr_t len, uint32_t flag, SpiPictureInfo* info)
{
    if (!info)
        return spi::BadArgument;
    spi::Bytes source;
    if (const spi::Result r = spi::readSource(buf, len, flag, source); r != spi::Ok)
        return r;
    int width = 0;
    int height = 0;
    if (const spi::Result r = spi::readSize(source.data.get(), source.size, width, height); r != spi::Ok)
        return r;
    if (!spi::sizeAllowed(width, height))
        return spi::TooLarge;
    *info = SpiPictureInfo {};
    info->width = width;
    info->height = height;
    info->colorDepth = 24;
    info->hInfo = nullptr;
    return spi::Ok;
}

SPI_EXPORT int32_t GetPicture(const char* buf, intptr_t len, uint32_t flag, SpiHandle* bitmapInfo,
    SpiHandle* bits, SpiProgress /*progress*/, intptr_t /*data*/)
{
    if (!bitmapInfo || !bits)
        return spi::BadArgument;
    spi::Bytes source;
    if (const spi::Result r = spi::readSource(buf, len, flag, source); r != spi::Ok)
        return r;
    spi::Dib dib;
    if (const spi::Result r = spi::decode(source.data.get(), source.size, dib); r != spi::Ok)
        return r;
    dib.handOver(bitmapInfo, bits);
    return spi::Ok;
}

} // extern "C"
