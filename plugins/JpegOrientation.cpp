/*
 * Finds a JPEG's first Exif block and looks up the orientation in the TIFF structure inside it,
 * answering 1 when a check fails.
 */
#include "plugins/JpegOrientation.h"

#include <cstring>

namespace spi {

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
        // A SHORT fills the first two bytes of the four-byte value field in either byte order.
        const unsigned value = get16(t + entry + 8, little);
        return get16(t + entry + 2, little) == 3 && value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

int exifOrientation(const uint8_t* p, size_t n)
{
    int orientation = 1;
    eachSegment(p, n, [&](uint8_t marker, size_t at, size_t length) {
        // APP1 can also hold XMP, so a segment without the Exif signature lets the walk go on.
        if (marker != 0xE1 || length < 6 || std::memcmp(p + at, "Exif\0\0", 6) != 0)
            return false;
        // Offsets inside the TIFF structure count from just past the six signature bytes.
        orientation = tiffOrientation(p + at + 6, length - 6);
        return true;
    });
    return orientation;
}

} // namespace spi
