#pragma once

#include "plugins/abi/PictureGeometry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

using Bytes = std::span<const uint8_t>;

// Why a device-independent bitmap could not be decoded.
enum class DibError {
    None,
    HeaderTruncated, // the header block is shorter than its own size field says
    BadHeaderSize, // not a core, info, V2, V3, V4 or V5 header
    BadDimensions, // width or height zero or negative (height may be negative only when uncompressed)
    TooLarge, // more pixels than the decoder accepts, or than the RLE data can justify
    BadBitCount, // not 1, 4, 8, 16, 24 or 32, or not allowed with this compression
    BadCompression, // unknown compression, or one not allowed with this bit count or row order
    BadMasks, // bit fields that overlap, have holes or do not fit the pixel
    PaletteTruncated, // the header block ends inside the bit fields or the colour table
    PixelsTruncated, // the pixel block holds fewer rows than asked for, or the RLE data ends early
    BadRle, // an RLE run, absolute run or delta reaches past its row
    DoesNotFit, // the target is wider or taller than the bitmap it is copied from
};

// A short English text for logs and test messages.
const char* DescribeDibError(DibError error);

// The input ended before the headers said it would (as opposed to holding
// values that make no sense).
bool IsTruncation(DibError error);

// Largest number of pixels a decoded bitmap may have (1 GiB of 32-bit
// pixels): the one cap of the host and the plug-ins alike.
constexpr uint64_t MaxPixels = uint64_t(picturegeometry::MaxPixels);

// The decoded header of a DIB: everything needed to read its pixel block.
struct DibLayout {
    int32_t width = 0;
    int32_t height = 0; // always positive; see topDown
    bool topDown = false; // rows stored from the top (negative height in the header)
    uint16_t bitCount = 0;
    uint32_t compression = 0; // 0 RGB, 1 RLE8, 2 RLE4, 3 BITFIELDS, 6 ALPHABITFIELDS
    // Bytes of header, bit fields and colour table at the start of the header block.
    size_t headerBytes = 0;
    // Bytes per stored row of an uncompressed bitmap, padded to four bytes.
    uint64_t stride = 0;
    // Red, green, blue and alpha masks of a 16- or 32-bit pixel (alpha 0: opaque).
    std::array<uint32_t, 4> masks {};
    // Colour table as 0xFFRRGGBB; used up to paletteSize.
    std::array<uint32_t, 256> palette {};
    int paletteSize = 0;

    bool isRle() const { return compression == 1 || compression == 2; }
    bool hasAlpha() const { return masks[3] != 0; }
};

// Reads and checks the header, its bit fields and its colour table from the
// start of `header`. Never reads past it.
DibError ReadDibLayout(Bytes header, DibLayout& layout);

// Where decoded pixels go: `height` rows of `width` pixels, top row first,
// each row `stride` pixels after the one before, 0xAARRGGBB.
struct PixelView {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    size_t stride = 0;
};

// Decodes `bits` as the pixel block that `layout` describes into `target`.
// The target may be smaller than the bitmap: it receives the first
// target.height stored scan lines (for a bottom-up bitmap the bottom ones, so
// the bitmap's bottom row lands on the target's bottom row) and, of each,
// the first target.width pixels. A larger target fails with DoesNotFit.
// Pixels that an RLE stream skips keep what the target held before.
DibError DecodeDibPixels(const DibLayout& layout, Bytes bits, PixelView target);

// A decoded picture, rows top-down, pixels 0xAARRGGBB.
struct Bitmap {
    int width = 0;
    int height = 0;
    bool hasAlpha = false; // the alpha bytes carry a channel; otherwise all 0xFF
    std::vector<uint32_t> pixels;

    bool empty() const { return pixels.empty(); }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Checks that the pixel block can hold a bitmap of this layout before any
// pixel memory is set aside: an uncompressed block must hold `rows` stored
// rows, and an RLE block must be long enough to justify the pixel count.
DibError CheckPixelBlock(const DibLayout& layout, Bytes bits, int rows);

// Decodes the pixel block of a layout already read into a new bitmap of the
// layout's size; nothing is allocated unless the block passes CheckPixelBlock.
DibError DecodeDibBitmap(const DibLayout& layout, Bytes bits, Bitmap& bitmap);

// The whole decode: header block and pixel block into a new bitmap.
DibError DecodeDib(Bytes header, Bytes bits, Bitmap& bitmap);

} // namespace platform
