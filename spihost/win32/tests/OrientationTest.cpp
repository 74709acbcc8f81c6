// The orientation tag that wic.spi reads from a TIFF's (or a JPEG Exif
// block's) bytes, in the plug-in's own word size: a 32-bit plug-in must
// not let an offset near 4 GB wrap around into the bytes before it.

#include "plugins/JpegOrientation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Le16(unsigned v)
{
    return { char(v), char(v >> 8) };
}

std::string Le32(uint32_t v)
{
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

// One IFD entry, little-endian: tag, type, count 1, a 16-bit value.
std::string Entry(unsigned tag, unsigned type, unsigned value)
{
    return Le16(tag) + Le16(type) + Le32(1) + Le16(value) + Le16(0);
}

std::string LittleTiff(uint32_t ifd, const std::string& rest)
{
    return "II" + Le16(42) + Le32(ifd) + rest;
}

struct Case {
    const char* what;
    std::string bytes;
    int orientation;
};

TEST(TiffOrientation, ReadsTheTagAndNothingOutsideTheBytes)
{
    const std::string orientation6 = Entry(0x0112, 3, 6);
    const Case cases[] = {
        { "little-endian", LittleTiff(8, Le16(2) + Entry(0x0100, 3, 9) + orientation6), 6 },
        { "big-endian", std::string("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x08\0\0", 22), 8 },
        { "no orientation tag", LittleTiff(8, Le16(1) + Entry(0x0100, 3, 9)), 1 },
        { "a value past 8", LittleTiff(8, Le16(1) + Entry(0x0112, 3, 9)), 1 },
        { "a tag of another type", LittleTiff(8, Le16(1) + Entry(0x0112, 4, 6)), 1 },
        { "an IFD past the end", LittleTiff(200, Le16(1) + orientation6), 1 },
        { "an IFD cut short", LittleTiff(8, Le16(2) + orientation6.substr(0, 11)), 1 },
        // 8 + 0xFFFFFFF8 wraps to 0 in 32 bits; 0xFFFFFFFF + 2 to 1, the
        // byte after "I": an entry 12 bytes on would be read.
        { "an IFD offset that wraps", LittleTiff(0xFFFFFFFF, std::string(5, '\0') + orientation6), 1 },
        { "no TIFF", std::string("GIF89a") + orientation6, 1 },
    };
    for (const Case& c : cases) {
        // One byte in front, as inside a JPEG, for a read before the start to find.
        const std::string buffer = "I" + c.bytes;
        const auto* t = reinterpret_cast<const uint8_t*>(buffer.data()) + 1;
        EXPECT_EQ(spi::tiffOrientation(t, c.bytes.size()), c.orientation) << c.what;
    }
}

} // namespace
