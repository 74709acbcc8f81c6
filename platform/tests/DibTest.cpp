/*
 * Checks the decoding of in-memory DIBs, given as a header block and a pixel block, and the
 * copying of their scan lines into a caller's pixel buffer. Two tables drive DecodeDib: one pairs
 * each layout with its exact top-down pixels, the other pairs malformed input with the DibError it
 * must give. The SetDIBits tests share one small 24-bit DIB and check the returned line count, the
 * pixels and the failure reason.
 */
#include "platform/Dib.h"
#include "platform/SetDIBits.h"
#include "tests/support/DibBuilder.h"

#include <gtest/gtest.h>

#include <climits>

using namespace platform;
using namespace dibtest;

namespace {

constexpr uint32_t K = 0xFF000000; // opaque black, also what RLE leaves unwritten
// A, B and C are the entries 0, 1 and 2 of Palette3 with full alpha added, so palette indexes can
// be read straight off as letters. In 24-bit and 32-bit rows the blue byte comes first, which
// makes A the bytes 33 22 11.
constexpr uint32_t A = 0xFF112233;
constexpr uint32_t B = 0xFFAABBCC;
constexpr uint32_t C = 0xFF405060;
// Shorter than the 16 or 256 entries that 4 and 8 bits allow, so each header using it must set
// colorsUsed to 3.
const std::vector<uint32_t> Palette3 = { 0x112233, 0xAABBCC, 0x405060 };

struct DecodeCase {
    const char* name;
    Data header;
    Data bits;
    int width;
    int height;
    std::vector<uint32_t> pixels; // top-down
    // True only for the header with an alpha mask. Plain 32-bit RGB must come out opaque even when
    // its fourth byte is 0.
    bool hasAlpha = false;
};

// Rows are listed in file order, so a positive height puts the bottom row first, while the
// expected pixels start at the top. In the 1-bit case 0xA0 is 101, giving B A B at the bottom, and
// 0x60 is 011, giving A B B on top. In the 5-5-5 case the last pixel is 0x4210, 16 in each
// channel, which must widen to 0x84 (16 * 8 + 16 / 4) and not to 0x80.
std::vector<DecodeCase> DecodeCases()
{
    // RLE8 streams read as pairs: 3 1 writes B B B, 0 0 ends the line, 0 3 copies the next three
    // indexes (2 1 2) and skips a pad byte, and 0 1 ends the bitmap. In the delta case one A is
    // written, then 0 2 1 1 moves one right and one up, so the C lands in the last column of the
    // top row. In RLE4 a run alternates the two halves of its byte: 5 0x01 gives A B A B A.
    return {
        { "1 bit, bottom-up",
            InfoHeader({ .width = 3, .height = 2, .bitCount = 1, .palette = { 0x112233, 0xAABBCC } }),
            Rows({ { 0xA0 }, { 0x60 } }), 3, 2, { A, B, B, B, A, B } },
        { "4 bits, top-down, short colour table",
            InfoHeader({ .width = 3, .height = -2, .bitCount = 4, .colorsUsed = 3, .palette = Palette3 }),
            Rows({ { 0x01, 0x20 }, { 0x22, 0x10 } }), 3, 2, { A, B, C, C, C, B } },
        { "8 bits, index beyond the colour table is black",
            InfoHeader({ .width = 2,
                .height = 1,
                .bitCount = 8,
                .colorsUsed = 2,
                .palette = { 0x112233, 0xAABBCC } }),
            Rows({ { 1, 5 } }), 2, 1, { B, K } },
        { "16 bits 5-5-5", InfoHeader({ .width = 4, .height = 1, .bitCount = 16 }),
            Rows({ { 0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0x10, 0x42 } }), 4, 1,
            { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF848484 } },
        { "16 bits 5-6-5 bit fields",
            InfoHeader({ .width = 3,
                .height = 1,
                .bitCount = 16,
                .compression = 3,
                .masks = { 0xF800, 0x07E0, 0x001F } }),
            Rows({ { 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00 } }), 3, 1, { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF } },
        { "24 bits, bottom-up, padded rows", InfoHeader({ .width = 1, .height = 2, .bitCount = 24 }),
            Rows({ { 0x33, 0x22, 0x11 }, { 0xCC, 0xBB, 0xAA } }), 1, 2, { B, A } },
        { "32 bits RGB ignores the fourth byte", InfoHeader({ .width = 1, .height = 1, .bitCount = 32 }),
            Rows({ { 0x33, 0x22, 0x11, 0x00 } }), 1, 1, { A } },
        { "32 bits, V5 bit fields with alpha",
            InfoHeader({ .width = 2,
                .height = -1,
                .bitCount = 32,
                .compression = 3,
                .size = 124,
                .masks = { 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000 } }),
            Rows({ { 0x33, 0x22, 0x11, 0x80, 0xCC, 0xBB, 0xAA, 0x00 } }), 2, 1, { 0x80112233, 0x00AABBCC },
            true },
        { "32 bits, V4 bit fields in another order",
            InfoHeader({ .width = 1,
                .height = 1,
                .bitCount = 32,
                .compression = 3,
                .size = 108,
                .masks = { 0x000000FF, 0x0000FF00, 0x00FF0000 } }),
            Rows({ { 0x11, 0x22, 0x33, 0x00 } }), 1, 1, { A } },
        { "core header, 1 bit", CoreHeader(2, 1, 1, { 0x112233, 0xAABBCC }), Rows({ { 0x40 } }), 2, 1,
            { A, B } },
        { "core header, 24 bits", CoreHeader(1, 1, 24), Rows({ { 0xCC, 0xBB, 0xAA } }), 1, 1, { B } },
        { "RLE8 runs, absolute run and end of line",
            InfoHeader({ .width = 4,
                .height = 2,
                .bitCount = 8,
                .compression = 1,
                .colorsUsed = 3,
                .palette = Palette3 }),
            { 3, 1, 0, 0, 0, 3, 2, 1, 2, 0, 0, 1 }, 4, 2, { C, B, C, K, B, B, B, K } },
        { "RLE8 delta skips pixels",
            InfoHeader({ .width = 3,
                .height = 2,
                .bitCount = 8,
                .compression = 1,
                .colorsUsed = 3,
                .palette = Palette3 }),
            { 1, 0, 0, 2, 1, 1, 1, 2, 0, 1 }, 3, 2, { K, K, C, A, K, K } },
        { "RLE4 alternating run and absolute run",
            InfoHeader({ .width = 5,
                .height = 2,
                .bitCount = 4,
                .compression = 2,
                .colorsUsed = 3,
                .palette = Palette3 }),
            { 5, 0x01, 0, 0, 0, 3, 0x21, 0x00, 0, 1 }, 5, 2, { C, B, A, K, K, A, B, A, B, A } },
    };
}

TEST(DibDecode, EveryLayoutGivesItsPixels)
{
    for (const DecodeCase& c : DecodeCases()) {
        SCOPED_TRACE(c.name);
        Bitmap bitmap;
        const DibError error = DecodeDib(c.header, c.bits, bitmap);
        // Stops the whole test at the first layout that fails to decode, since the checks below
        // need a picture; the trace names the case.
        ASSERT_EQ(error, DibError::None) << DescribeDibError(error);
        EXPECT_EQ(bitmap.width, c.width);
        EXPECT_EQ(bitmap.height, c.height);
        EXPECT_EQ(bitmap.pixels, c.pixels);
        EXPECT_EQ(bitmap.hasAlpha, c.hasAlpha);
    }
}

struct HostileCase {
    const char* name;
    Data header;
    Data bits;
    DibError expected;
};

std::vector<HostileCase> HostileCases()
{
    // One row of two pixels, so a run, an absolute run or a delta of 3 already passes its end.
    const Info rle8 {
        .width = 2, .height = 1, .bitCount = 8, .compression = 1, .colorsUsed = 1, .palette = { 0 }
    };
    // Some cases also pin which check wins. The huge bitmap has no pixel data at all, yet must
    // report its size, not missing pixels. The most negative height has no positive counterpart in
    // 32 bits, so it cannot be negated. For 2 x 2 at 24 bits, 13 bytes would hold two tight rows
    // of 6, but rows are padded to 8, so the data is short. The last stream ends properly after
    // two bytes, yet claims 16 million pixels, and is refused for that.
    return {
        { "huge dimensions", InfoHeader({ .width = 100000, .height = 100000, .bitCount = 1 }), {},
            DibError::TooLarge },
        { "zero width", InfoHeader({ .width = 0, .height = 1 }), {}, DibError::BadDimensions },
        { "most negative height", InfoHeader({ .width = 1, .height = INT32_MIN }), {},
            DibError::BadDimensions },
        { "bit count 7", InfoHeader({ .width = 1, .height = 1, .bitCount = 7 }), Data(4),
            DibError::BadBitCount },
        { "unknown header size", InfoHeader({ .size = 41 }), Data(4), DibError::BadHeaderSize },
        { "header block shorter than the header", Data { 40, 0, 0, 0, 1, 0, 0, 0 }, Data(4),
            DibError::HeaderTruncated },
        { "colour table larger than the header block",
            InfoHeader(
                { .width = 1, .height = 1, .bitCount = 8, .colorsUsed = 256, .palette = { 0, 0, 0, 0 } }),
            Data(4), DibError::PaletteTruncated },
        { "bit fields missing after the header",
            InfoHeader({ .width = 1, .height = 1, .bitCount = 32, .compression = 3 }), Data(4),
            DibError::PaletteTruncated },
        { "overlapping bit fields",
            InfoHeader({ .width = 1,
                .height = 1,
                .bitCount = 32,
                .compression = 3,
                .masks = { 0xFF00, 0x0FF0, 0xFF } }),
            Data(4), DibError::BadMasks },
        { "bit field with a hole",
            InfoHeader({ .width = 1,
                .height = 1,
                .bitCount = 16,
                .compression = 3,
                .masks = { 0x8001, 0x0F0, 0xF } }),
            Data(4), DibError::BadMasks },
        { "bit fields on 24 bits",
            InfoHeader({ .width = 1,
                .height = 1,
                .bitCount = 24,
                .compression = 3,
                .masks = { 0xFF0000, 0xFF00, 0xFF } }),
            Data(4), DibError::BadCompression },
        { "embedded JPEG", InfoHeader({ .width = 1, .height = 1, .bitCount = 24, .compression = 4 }), Data(4),
            DibError::BadCompression },
        { "top-down RLE",
            InfoHeader({ .width = 1, .height = -1, .bitCount = 8, .compression = 1, .palette = { 0 } }),
            { 0, 1 }, DibError::BadCompression },
        { "pixel rows cut short", InfoHeader({ .width = 2, .height = 2, .bitCount = 24 }), Data(13),
            DibError::PixelsTruncated },
        { "RLE run past the row", InfoHeader(rle8), { 3, 0, 0, 1 }, DibError::BadRle },
        { "RLE absolute run past the row", InfoHeader(rle8), { 0, 3, 0, 0, 0, 0, 0, 1 }, DibError::BadRle },
        { "RLE delta past the row", InfoHeader(rle8), { 0, 2, 3, 0, 0, 1 }, DibError::BadRle },
        { "RLE data ends before the bitmap", InfoHeader(rle8), { 1, 0 }, DibError::PixelsTruncated },
        { "RLE cut inside a delta", InfoHeader(rle8), { 0, 2, 1 }, DibError::PixelsTruncated },
        { "RLE too short for its size",
            InfoHeader({ .width = 4000,
                .height = 4000,
                .bitCount = 8,
                .compression = 1,
                .colorsUsed = 1,
                .palette = { 0 } }),
            { 0, 1 }, DibError::TooLarge },
    };
}

TEST(DibDecode, HostileInputFailsWithItsReason)
{
    for (const HostileCase& c : HostileCases()) {
        SCOPED_TRACE(c.name);
        Bitmap bitmap;
        EXPECT_EQ(DecodeDib(c.header, c.bits, bitmap), c.expected);
        // No partial picture may be left behind, even where the data breaks off after a valid run.
        EXPECT_TRUE(bitmap.empty());
    }
}

// A 3 x 2 bottom-up 24-bit DIB: top row A B C, bottom row C B A.
struct Dib3x2 {
    Data header = InfoHeader({ .width = 3, .height = 2, .bitCount = 24 });
    // Nine colour bytes a row, padded to 12, so the whole block has 24.
    Data bits = Rows({ { 0x60, 0x50, 0x40, 0xCC, 0xBB, 0xAA, 0x33, 0x22, 0x11 },
        { 0x33, 0x22, 0x11, 0xCC, 0xBB, 0xAA, 0x60, 0x50, 0x40 } });
};

TEST(SetDIBitsCopy, CopiesTheScanLinesIntoTheTarget)
{
    const Dib3x2 dib;
    std::vector<uint32_t> pixels(6, 0);
    EXPECT_EQ(SetDIBits({ pixels.data(), 3, 2, 3 }, 2, dib.bits, dib.header), 2);
    EXPECT_EQ(pixels, (std::vector<uint32_t> { A, B, C, C, B, A }));
}

TEST(SetDIBitsCopy, NarrowerTargetTakesTheLeftColumns)
{
    const Dib3x2 dib;
    std::vector<uint32_t> pixels(4, 0);
    EXPECT_EQ(SetDIBits({ pixels.data(), 2, 2, 2 }, 2, dib.bits, dib.header), 2);
    // Nothing is scaled: the third column, C on top and A below, is dropped.
    EXPECT_EQ(pixels, (std::vector<uint32_t> { A, B, C, B }));
}

TEST(SetDIBitsCopy, FailsWhenTheBlocksDoNotFit)
{
    const Dib3x2 dib;
    // One full row of 12 bytes and 2 of the next; the header below is cut to 20 of its 40 bytes.
    const Data shortBits(dib.bits.begin(), dib.bits.begin() + 14);
    const Data shortHeader(dib.header.begin(), dib.header.begin() + 20);
    struct {
        const char* name;
        int width, height, lines;
        Data bits, header;
        DibError expected;
    } cases[] = {
        { "target wider than the DIB", 4, 2, 2, dib.bits, dib.header, DibError::DoesNotFit },
        { "more lines than the DIB holds", 3, 3, 3, dib.bits, dib.header, DibError::DoesNotFit },
        { "no lines", 3, 2, 0, dib.bits, dib.header, DibError::DoesNotFit },
        { "pixel block too small", 3, 2, 2, shortBits, dib.header, DibError::PixelsTruncated },
        { "header block too small", 3, 2, 2, dib.bits, shortHeader, DibError::HeaderTruncated },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> pixels(size_t(c.width * c.height), 0);
        DibError reason = DibError::None;
        EXPECT_EQ(SetDIBits({ pixels.data(), c.width, c.height, size_t(c.width) }, c.lines, c.bits, c.header,
                      &reason),
            0);
        // A return of 0 could also mean that no lines were asked for, so the reason is what proves
        // the failure. It starts as None, which no case expects.
        EXPECT_EQ(reason, c.expected);
    }
}

} // namespace
