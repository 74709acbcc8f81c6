#pragma once

// What every plug-in shares: the three exported entry points, written once
// here over four hooks that each decoder file supplies, plus the DIB block,
// pixel writers and the size caps that keep hostile files bounded.

#include "spi_abi.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" {
SPI_EXPORT int32_t IsSupported(const char* path, uint32_t fileHandle);
SPI_EXPORT int32_t GetPictureInfo(const char* buf, intptr_t len, uint32_t flag, SpiPictureInfo* info);
SPI_EXPORT int32_t GetPicture(const char* buf, intptr_t len, uint32_t flag, SpiHandle* bitmapInfo,
    SpiHandle* bits, SpiProgress progress, intptr_t data);
}

namespace spi {

// Results handed back through the ABI; anything but Ok is a failure.
enum Result : int32_t {
    Ok = 0,
    BadArgument = 1, // null pointer, negative offset or a flag other than SPI_SOURCE_FILE
    ReadError = 2, // the file cannot be opened or read, or the offset lies past its end
    BadData = 3, // not this format, malformed or truncated
    TooLarge = 4, // declared size beyond the caps below
    NoMemory = 5,
};

// Caps on a picture: each side at most MaxSide pixels, at most MaxPixels in all.
// The fuzz build lowers the pixel cap so that its memory limit is not hit.
#ifndef RENUMBRA_SPI_MAX_PIXELS
#define RENUMBRA_SPI_MAX_PIXELS (int64_t { 1 } << 28)
#endif
inline constexpr int64_t MaxSide = 30000;
inline constexpr int64_t MaxPixels = RENUMBRA_SPI_MAX_PIXELS;
// Files larger than this (after the offset) are refused before reading.
inline constexpr int64_t MaxInputBytes = int64_t { 1 } << 30;

// True when a width and height of a picture are positive and within the caps.
bool sizeAllowed(int64_t width, int64_t height);

// The picture's bytes, from the offset to the end of the file.
struct Bytes {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
};

// Reads up to `count` bytes from the start of an open descriptor without
// moving its position; returns how many were read (0 on error).
size_t readHead(uint32_t fd, uint8_t* out, size_t count);

// A bottom-up 24-bit BI_RGB DIB: a 40-byte BITMAPINFOHEADER and its pixel
// rows, both from malloc. Freed on destruction unless handed over.
class Dib {
public:
    Dib() = default;
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;
    ~Dib();

    // Allocates both blocks for a picture of this size (already within the caps).
    Result allocate(int width, int height);
    int width() const { return m_width; }
    int height() const { return m_height; }
    size_t stride() const { return m_stride; }
    uint8_t* bits() const { return m_bits; }
    // Row y counted from the top of the picture.
    uint8_t* row(int y) const { return m_bits + static_cast<size_t>(m_height - 1 - y) * m_stride; }
    // Fills every pixel with white.
    void fillWhite() const;
    // Gives both blocks to the caller, who frees them.
    void handOver(SpiHandle* bitmapInfo, SpiHandle* bits);

private:
    uint8_t* m_header = nullptr;
    uint8_t* m_bits = nullptr;
    size_t m_stride = 0;
    int m_width = 0;
    int m_height = 0;
};

// A colour channel with alpha composited over white.
inline uint8_t overWhite(unsigned channel, unsigned alpha)
{
    return static_cast<uint8_t>((channel * alpha + 255u * (255u - alpha) + 127u) / 255u);
}

// A premultiplied colour channel over white, given 255 - alpha.
inline uint8_t premultipliedOverWhite(unsigned channel, unsigned white)
{
    const unsigned sum = channel + white;
    return static_cast<uint8_t>(sum > 255u ? 255u : sum);
}

// Writes `width` pixels of R,G,B,A bytes as B,G,R over white.
void putRgbaRow(uint8_t* out, const uint8_t* rgba, int width);
// The same for colour already multiplied by its alpha.
void putPremultipliedRgbaRow(uint8_t* out, const uint8_t* rgba, int width);

// The hooks each plug-in defines.
// Cheap recognition by content; fd is open at offset 0 and stays open.
bool recognise(uint32_t fd);
// The displayed size of the picture in data (after any orientation).
Result readSize(const uint8_t* data, size_t size, int& width, int& height);
// Decodes the picture into dib (which the hook allocates).
Result decode(const uint8_t* data, size_t size, Dib& dib);

} // namespace spi
