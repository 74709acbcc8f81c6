/*
 * Decodes a device-independent bitmap in two stages. ReadDibLayout turns the header block into a
 * DibLayout, with its masks and colour table resolved, and has to succeed first because the pixel
 * stage relies on the layout's checked values. DecodeDibPixels then checks the target and, through
 * CheckPixelBlock, the length of the pixel block before it hands over to DecodeRows or DecodeRle.
 * Both convert samples to 0xAARRGGBB through a RowDecoder. DecodeDibBitmap and DecodeDib wrap
 * these stages and leave the caller an empty bitmap when one fails.
 */
#include "platform/Dib.h"

#include <algorithm>
#include <bit>

namespace platform {

namespace {

    constexpr uint32_t OpaqueBlack = 0xFF000000u;

    enum Compression : uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

    // Low byte first: 0x34 0x12 gives 0x1234. Neither this nor U32 checks bounds, so callers test
    // the block's size beforehand.
    uint16_t U16(Bytes b, size_t at)
    {
        return uint16_t(b[at] | b[at + 1] << 8);
    }
    uint32_t U32(Bytes b, size_t at)
    {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16
            | uint32_t(b[at + 3]) << 24;
    }

    bool KnownInfoHeaderSize(uint32_t size)
    {
        return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
    }

    // Moves the lowest set bit down to bit 0; the result has no holes when adding 1 clears all its
    // bits. 0x07E0 becomes 0x3F, and 0x3F & 0x40 is 0. 0x0500 becomes 5, and 5 & 6 is 4, so it
    // fails. Zero returns early because a shift by 32 would be undefined.
    bool Contiguous(uint32_t mask)
    {
        if (mask == 0)
            return true;
        const uint32_t shifted = mask >> std::countr_zero(mask);
        return (shifted & (shifted + 1)) == 0;
    }

    // A zero mask passes: it stands for a channel the pixel does not have. `seen` gathers the bits
    // already claimed, so two masks that share even one bit fail.
    DibError CheckMasks(const std::array<uint32_t, 4>& masks, uint16_t bitCount)
    {
        uint32_t seen = 0;
        for (uint32_t mask : masks) {
            if (!Contiguous(mask) || (seen & mask) != 0)
                return DibError::BadMasks;
            if (bitCount == 16 && (mask >> 16) != 0)
                return DibError::BadMasks;
            seen |= mask;
        }
        return DibError::None;
    }

    // One colour channel of a bit-field pixel, brought to eight bits.
    struct Channel {
        uint32_t mask = 0;
        int shift = 0;
        uint32_t max = 0;

        // Members are initialised in the order they are declared, so `shift` is ready when `max`
        // needs it. A mask of 0x7C00 gives shift 10 and max 31.
        explicit Channel(uint32_t m)
            : mask(m)
            , shift(m ? std::countr_zero(m) : 0)
            , max(m >> shift)
        {
        }
        // Channels of eight or more bits keep their top eight: a max of 1023 shifts by 2. Narrower
        // ones are scaled with rounding so that max becomes 255: 16 out of 31 gives (16 * 255 +
        // 15) / 31 = 132.
        uint32_t operator()(uint32_t pixel, uint32_t absent) const
        {
            if (max == 0)
                return absent;
            const uint32_t value = (pixel & mask) >> shift;
            if (max >= 255)
                return value >> (std::bit_width(max) - 8);
            return (value * 255 + max / 2) / max;
        }
    };

    // Turns stored samples into 0xAARRGGBB for both the plain and the RLE decoder. It keeps a
    // reference to the layout, which therefore has to outlive it.
    class RowDecoder {
    public:
        explicit RowDecoder(const DibLayout& layout)
            : m_layout(layout)
            , m_red(layout.masks[0])
            , m_green(layout.masks[1])
            , m_blue(layout.masks[2])
            , m_alpha(layout.masks[3])
        {
        }

        // A header may declare fewer colours than the bit count can address, so an index past the
        // table gives black instead of an error.
        uint32_t colour(unsigned index) const
        {
            return int(index) < m_layout.paletteSize ? m_layout.palette[index] : OpaqueBlack;
        }

        // Decodes the first `count` pixels of one stored row; the row holds at
        // least the bytes those pixels need.
        void decode(const uint8_t* row, uint32_t* out, int count) const
        {
            switch (m_layout.bitCount) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 reads row[1] and shifts by 7 - 2 =
                // 5.
                for (int x = 0; x < count; ++x)
                    out[x] = colour((row[x >> 3] >> (7 - (x & 7))) & 1);
                break;
            case 4:
                for (int x = 0; x < count; ++x)
                    out[x] = colour((x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4);
                break;
            case 8:
                for (int x = 0; x < count; ++x)
                    out[x] = colour(row[x]);
                break;
            case 16:
                for (int x = 0; x < count; ++x)
                    out[x] = masked(uint32_t(row[2 * x] | row[2 * x + 1] << 8));
                break;
            case 24:
                for (int x = 0; x < count; ++x) {
                    const uint8_t* p = row + 3 * x;
                    out[x] = OpaqueBlack | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                }
                break;
            case 32:
                for (int x = 0; x < count; ++x) {
                    const uint8_t* p = row + 4 * x;
                    out[x] = masked(
                        uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
                }
                break;
            }
        }

    private:
        // Without an alpha mask the pixel comes out opaque, while a missing colour channel counts
        // as 0.
        uint32_t masked(uint32_t pixel) const
        {
            return m_alpha(pixel, 255) << 24 | m_red(pixel, 0) << 16 | m_green(pixel, 0) << 8
                | m_blue(pixel, 0);
        }

        const DibLayout& m_layout;
        Channel m_red, m_green, m_blue, m_alpha;
    };

    // `r` counts stored rows and `y` target rows: in a bottom-up bitmap with a target three rows
    // high, stored row 0 lands on target row 2. The caller has already checked that `bits` holds
    // these rows.
    DibError DecodeRows(const DibLayout& layout, Bytes bits, PixelView target)
    {
        const RowDecoder decoder(layout);
        for (int r = 0; r < target.height; ++r) {
            const int y = layout.topDown ? r : target.height - 1 - r;
            decoder.decode(bits.data() + size_t(r) * layout.stride, target.pixels + size_t(y) * target.stride,
                target.width);
        }
        return DibError::None;
    }

    // RLE streams are bottom-up; y counts stored scan lines from the bottom.
    DibError DecodeRle(const DibLayout& layout, Bytes bits, PixelView target)
    {
        const RowDecoder decoder(layout);
        const bool rle8 = layout.compression == Rle8;
        const int width = layout.width;
        const size_t n = bits.size();
        // The target may be narrower than the bitmap, so x is clipped here while the stream
        // position still advances by full runs. y needs no test because the loop below runs only
        // while it is inside the target.
        auto put = [&](int x, int y, unsigned index) {
            if (x < target.width)
                target.pixels[size_t(target.height - 1 - y) * target.stride + size_t(x)]
                    = decoder.colour(index);
        };
        int x = 0;
        int y = 0;
        size_t i = 0;
        // Ends as soon as the target's rows are filled, even without an end-of-bitmap code. `i`
        // never passes `n`, so n - i cannot wrap around.
        while (y < target.height) {
            if (n - i < 2)
                return DibError::PixelsTruncated;
            const uint8_t count = bits[i];
            const uint8_t value = bits[i + 1];
            i += 2;
            if (count > 0) { // encoded run: one index, or two alternating nibbles
                if (x + count > width)
                    return DibError::BadRle;
                // In RLE4 a run of 5 with value 0x3A paints 3, A, 3, A, 3.
                for (int k = 0; k < count; ++k)
                    put(x + k, y, rle8 ? value : (k & 1) ? value & 0x0F : value >> 4);
                x += count;
            } else if (value == 0) { // end of line
                x = 0;
                ++y;
            } else if (value == 1) { // end of bitmap
                break;
            } else if (value == 2) { // delta
                if (n - i < 2)
                    return DibError::PixelsTruncated;
                const int dx = bits[i];
                const int dy = bits[i + 1];
                i += 2;
                if (x + dx > width)
                    return DibError::BadRle;
                // The skipped pixels are not written. A jump above the target's top row is no
                // error: it ends the loop.
                x += dx;
                y += dy;
            } else { // absolute run of `value` indices, padded to a 16-bit boundary
                // Five RLE4 indices take (5 + 1) / 2 = 3 bytes, followed by one byte of padding.
                const size_t bytes = rle8 ? value : (value + 1u) / 2;
                if (x + value > width)
                    return DibError::BadRle;
                if (n - i < bytes)
                    return DibError::PixelsTruncated;
                for (int k = 0; k < value; ++k) {
                    const uint8_t b = bits[i + size_t(rle8 ? k : k / 2)];
                    put(x + k, y, rle8 ? b : (k & 1) ? b & 0x0F : b >> 4);
                }
                x += value;
                // The padding byte may be missing at the very end of the data, so the step is
                // capped at what is left.
                i += std::min(n - i, (bytes + 1) & ~size_t(1));
            }
        }
        return DibError::None;
    }

} // namespace

const char* DescribeDibError(DibError error)
{
    switch (error) {
    case DibError::None:
        return "no error";
    case DibError::HeaderTruncated:
        return "header block shorter than its header";
    case DibError::BadHeaderSize:
        return "unknown header size";
    case DibError::BadDimensions:
        return "width or height not positive";
    case DibError::TooLarge:
        return "too many pixels";
    case DibError::BadBitCount:
        return "unsupported bit count";
    case DibError::BadCompression:
        return "unsupported compression";
    case DibError::BadMasks:
        return "bad bit fields";
    case DibError::PaletteTruncated:
        return "header block ends inside the bit fields or colour table";
    case DibError::PixelsTruncated:
        return "pixel block too short";
    case DibError::BadRle:
        return "RLE data runs past its row";
    case DibError::DoesNotFit:
        return "target larger than the bitmap";
    }
    return "unknown error";
}

bool IsTruncation(DibError error)
{
    return error == DibError::HeaderTruncated || error == DibError::PaletteTruncated
        || error == DibError::PixelsTruncated;
}

DibError ReadDibLayout(Bytes header, DibLayout& layout)
{
    // Clears whatever the caller's layout held. In particular masks[3] stays 0, meaning opaque,
    // unless a bit-field header sets it.
    layout = DibLayout {};
    if (header.size() < 4)
        return DibError::HeaderTruncated;
    const uint32_t size = U32(header, 0);
    const bool core = size == 12;
    if (!core && !KnownInfoHeaderSize(size))
        return DibError::BadHeaderSize;
    if (header.size() < size)
        return DibError::HeaderTruncated;

    // Held in 64 bits because the height -2147483648 has no positive counterpart in 32 bits. It
    // becomes 2147483648 below and fails the INT32_MAX test.
    int64_t height = 0;
    uint32_t colorsUsed = 0;
    // The 12-byte header has unsigned 16-bit dimensions and no compression field, so such a bitmap
    // is bottom-up and uncompressed.
    if (core) {
        layout.width = U16(header, 4);
        height = U16(header, 6);
        layout.bitCount = U16(header, 10);
    } else {
        layout.width = int32_t(U32(header, 4));
        height = int32_t(U32(header, 8));
        layout.bitCount = U16(header, 14);
        layout.compression = U32(header, 16);
        colorsUsed = U32(header, 32);
    }
    if (layout.width <= 0 || height == 0)
        return DibError::BadDimensions;
    layout.topDown = height < 0;
    height = height < 0 ? -height : height;
    if (height > INT32_MAX)
        return DibError::BadDimensions;
    layout.height = int32_t(height);
    // From here on width times height is bounded, which the later size calculations build on.
    if (uint64_t(layout.width) * uint64_t(layout.height) > MaxPixels)
        return DibError::TooLarge;

    const uint16_t bpp = layout.bitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return DibError::BadBitCount;
    if (core && (bpp == 16 || bpp == 32))
        return DibError::BadBitCount;
    switch (layout.compression) {
    case Rgb:
        break;
    case Rle8:
        // DecodeRle counts its rows from the bottom, so a top-down RLE bitmap is refused here, and
        // likewise for RLE4.
        if (bpp != 8 || layout.topDown)
            return DibError::BadCompression;
        break;
    case Rle4:
        if (bpp != 4 || layout.topDown)
            return DibError::BadCompression;
        break;
    case BitFields:
    case AlphaBitFields:
        if (bpp != 16 && bpp != 32)
            return DibError::BadCompression;
        break;
    default:
        return DibError::BadCompression;
    }

    size_t at = size;
    if (layout.compression == BitFields || layout.compression == AlphaBitFields) {
        // A 40-byte header is followed by its masks; the larger ones hold them.
        const int count = layout.compression == AlphaBitFields || size >= 56 ? 4 : 3;
        // The masks start at offset 40 in either case: right behind a 40-byte header, or inside a
        // longer one. Only the first case moves `at`, because `size` already covers masks held
        // inside the header.
        size_t from = 40;
        if (size == 40) {
            if (header.size() - at < size_t(count) * 4)
                return DibError::PaletteTruncated;
            at += size_t(count) * 4;
        } else if (size < 56 && count == 4) {
            return DibError::BadMasks; // a V2 header has no room for an alpha mask
        }
        for (int c = 0; c < count; ++c, from += 4)
            layout.masks[size_t(c)] = U32(header, from);
        if (DibError error = CheckMasks(layout.masks, bpp); error != DibError::None)
            return error;
    } else if (bpp == 16) {
        // Without bit fields a 16-bit pixel has five bits per colour, and its top bit is ignored.
        layout.masks = { 0x7C00, 0x03E0, 0x001F, 0 };
    } else if (bpp >= 24) {
        layout.masks = { 0xFF0000, 0x00FF00, 0x0000FF, 0 };
    }

    if (bpp <= 8) {
        const uint32_t full = 1u << bpp;
        // A colour count of 0 means a full table, and a count beyond what the bit count can
        // address is cut to it. A 4-bit bitmap with count 0 thus reads 16 entries, 64 bytes at
        // four bytes each. The 12-byte header has no count and uses three-byte entries.
        const uint32_t count = core || colorsUsed == 0 ? full : std::min(colorsUsed, full);
        const size_t entry = core ? 3 : 4;
        if ((header.size() - at) / entry < count)
            return DibError::PaletteTruncated;
        for (uint32_t c = 0; c < count; ++c, at += entry)
            layout.palette[c]
                = OpaqueBlack | uint32_t(header[at + 2]) << 16 | uint32_t(header[at + 1]) << 8 | header[at];
        layout.paletteSize = int(count);
    }
    layout.headerBytes = at;
    // Rounds the row up to whole 32-bit units: five 24-bit pixels are 120 bits, (120 + 31) / 32 =
    // 4 units, so 16 bytes.
    layout.stride = (uint64_t(layout.width) * bpp + 31) / 32 * 4;
    return DibError::None;
}

DibError CheckPixelBlock(const DibLayout& layout, Bytes bits, int rows)
{
    if (rows <= 0 || rows > layout.height)
        return DibError::DoesNotFit;
    const uint64_t pixels = uint64_t(layout.width) * uint64_t(rows);
    if (layout.isRle()) {
        // Every two bytes of a run give at most 255 pixels; skipped areas give
        // none, so a short stream cannot claim a huge bitmap.
        if (pixels > std::max<uint64_t>(uint64_t(1) << 20, uint64_t(bits.size()) * 256))
            return DibError::TooLarge;
        return DibError::None;
    }
    // The last row may come without its padding: two rows of five 24-bit pixels need 16 + 15 = 31
    // bytes, not 32.
    const uint64_t lastRow = (uint64_t(layout.width) * layout.bitCount + 7) / 8;
    if (uint64_t(bits.size()) < layout.stride * uint64_t(rows - 1) + lastRow)
        return DibError::PixelsTruncated;
    return DibError::None;
}

DibError DecodeDibPixels(const DibLayout& layout, Bytes bits, PixelView target)
{
    if (target.width <= 0 || target.width > layout.width || target.height <= 0
        || target.height > layout.height || target.stride < size_t(target.width) || !target.pixels)
        return DibError::DoesNotFit;
    // Asks for target.height rows, not the layout's, so an uncompressed block that holds just the
    // first rows is enough for a small target.
    if (DibError error = CheckPixelBlock(layout, bits, target.height); error != DibError::None)
        return error;
    return layout.isRle() ? DecodeRle(layout, bits, target) : DecodeRows(layout, bits, target);
}

DibError DecodeDibBitmap(const DibLayout& layout, Bytes bits, Bitmap& bitmap)
{
    bitmap = Bitmap {};
    if (DibError error = CheckPixelBlock(layout, bits, layout.height); error != DibError::None)
        return error;
    // Decoding goes into a local bitmap that is moved out at the end, so a failure half-way never
    // shows the caller partly decoded pixels.
    Bitmap decoded;
    decoded.width = layout.width;
    decoded.height = layout.height;
    decoded.hasAlpha = layout.hasAlpha();
    // RLE data may skip pixels, and those keep this opaque black.
    decoded.pixels.assign(size_t(layout.width) * size_t(layout.height), OpaqueBlack);
    const PixelView view { decoded.pixels.data(), decoded.width, decoded.height, size_t(decoded.width) };
    if (DibError error = DecodeDibPixels(layout, bits, view); error != DibError::None)
        return error;
    bitmap = std::move(decoded);
    return DibError::None;
}

DibError DecodeDib(Bytes header, Bytes bits, Bitmap& bitmap)
{
    // Cleared before the header is read, so a header error also leaves no old picture behind.
    bitmap = Bitmap {};
    DibLayout layout;
    if (DibError error = ReadDibLayout(header, layout); error != DibError::None)
        return error;
    return DecodeDibBitmap(layout, bits, bitmap);
}

} // namespace platform
