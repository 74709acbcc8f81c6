#pragma once

// The Exif orientation of a JPEG, read from its bytes: the JPEG plug-in of
// each system reads it here (the Windows Imaging Component shows no JPEG
// metadata under Wine, so the Windows plug-in cannot ask it).

#include <cstddef>
#include <cstdint>

namespace spi {

// The orientation tag (1 to 8) of the APP1 Exif block among the marker
// segments before the image data of the JPEG at `p`; 1 when there is none
// or it is malformed. Never reads past `n` bytes.
int exifOrientation(const uint8_t* p, size_t n);

} // namespace spi
