#include "plugins/JpegOrientation.h"

#include <cstring>

namespace spi {

namespace {

    unsigned get16(const uint8_t* p, bool little)
    {
        return little ? p[0] | p[1] << 8 : p[0] << 8 | p[1];
    }

    uint32_t get32(const uint8_t* p, bool little)
    {
        return little ? get16(p, true) | uint32_t(get16(p + 2, true)) << 16
                      : uint32_t(get16(p, false)) << 16 | get16(p + 2, false);
    }

} // namespace

int tiffOrientation(const uint8_t* t, size_t n)
{
    if (n < 8 || !(std::memcmp(t, "II", 2) == 0 || std::memcmp(t, "MM", 2) == 0))
        return 1;
    const bool little = t[0] == 'I';
    if (get16(t + 2, little) != 42)
        return 1;
    const uint32_t ifd = get32(t + 4, little);
    if (ifd > n || n - ifd < 2) // never ifd + 2, which wraps in a 32-bit plug-in
        return 1;
    const size_t count = get16(t + ifd, little);
    for (size_t k = 0; k < count; ++k) {
        const size_t entry = ifd + 2 + 12 * k;
        if (entry > n || n - entry < 12)
            break;
        if (get16(t + entry, little) != 0x0112)
            continue;
        const unsigned value = get16(t + entry + 8, little);
        return get16(t + entry + 2, little) == 3 && value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

// Walks the marker segments before the image data for an APP1 Exif block.
int exifOrientation(const uint8_t* p, size_t n)
{
    size_t i = 2;
    while (i + 4 <= n && p[i] == 0xFF) {
        const uint8_t marker = p[i + 1];
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // scan data or end: no Exif block before it
            break;
        const size_t length = get16(p + i + 2, false);
        if (length < 2 || i + 2 + length > n)
            break;
        if (marker == 0xE1 && length >= 8 && std::memcmp(p + i + 4, "Exif\0\0", 6) == 0)
            return tiffOrientation(p + i + 10, length - 8);
        i += 2 + length;
    }
    return 1;
}

} // namespace spi
