#pragma once

// The Exif orientation of a JPEG and the orientation tag of a TIFF, read
// from their bytes: the JPEG plug-in of each system reads the first here,
// and the Windows plug-in both (the Windows Imaging Component shows no JPEG
// metadata under Wine, and applies no TIFF orientation).

#include <cstddef>
#include <cstdint>

namespace spi {

// The orientation tag (1 to 8) of the APP1 Exif block among the marker
// segments before the image data of the JPEG at `p`; 1 when there is none
// or it is malformed. Never reads past `n` bytes.
int exifOrientation(const uint8_t* p, size_t n);

// The orientation tag (1 to 8) of the first IFD of the TIFF structure at
// `t`: a TIFF file, or the Exif block of a JPEG. 1 when there is none or it
// is malformed. Never reads past `n` bytes.
int tiffOrientation(const uint8_t* t, size_t n);

} // namespace spi
