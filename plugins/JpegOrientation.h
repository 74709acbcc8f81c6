#pragma once

// The Exif orientation of a JPEG and the orientation tag of a TIFF, read
// from their bytes, and the walk over a JPEG's marker segments they take:
// the JPEG plug-in of each system reads them here (the Windows Imaging
// Component shows no JPEG metadata under Wine, and applies no TIFF
// orientation).

#include <cstddef>
#include <cstdint>

namespace spi {

inline unsigned get16(const uint8_t* p, bool little)
{
    return little ? p[0] | p[1] << 8 : p[0] << 8 | p[1];
}

inline uint32_t get32(const uint8_t* p, bool little)
{
    return little ? get16(p, true) | uint32_t(get16(p + 2, true)) << 16
                  : uint32_t(get16(p, false)) << 16 | get16(p + 2, false);
}

// Calls visit(marker, at, length) for each marker segment of the JPEG at
// `p` before its image data, the segment's body being p[at, at + length),
// until visit returns true. Never reads past `n` bytes.
template <typename Visit> void eachSegment(const uint8_t* p, size_t n, Visit visit)
{
    size_t i = 2;
    while (i + 4 <= n && p[i] == 0xFF) {
        const uint8_t marker = p[i + 1];
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // scan data or end
            break;
        const size_t length = get16(p + i + 2, false);
        if (length < 2 || i + 2 + length > n)
            break;
        if (visit(marker, i + 4, length - 2))
            return;
        i += 2 + length;
    }
}

// The orientation tag (1 to 8) of the APP1 Exif block among the marker
// segments before the image data of the JPEG at `p`; 1 when there is none
// or it is malformed. Never reads past `n` bytes.
int exifOrientation(const uint8_t* p, size_t n);

// The orientation tag (1 to 8) of the first IFD of the TIFF structure at
// `t`: a TIFF file, or the Exif block of a JPEG. 1 when there is none or it
// is malformed. Never reads past `n` bytes.
int tiffOrientation(const uint8_t* t, size_t n);

} // namespace spi
