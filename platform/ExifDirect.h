#pragma once

#include "platform/ExifTime.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

// The shooting time read straight from the bytes of a JPEG (its first EXIF
// segment) or of a TIFF-based file, for the layout nearly every camera
// writes: IFD0 points to the EXIF IFD, which holds DateTimeOriginal and
// perhaps SubSecTimeOriginal and OffsetTimeOriginal as ASCII. Nothing for
// any other layout, any field out of place or out of bounds, or no valid
// date: exiv2 then has the last word. This costs no allocation, where
// exiv2 builds every field of the block first.
std::optional<Instant> DirectShootingTime(const uint8_t* data, size_t size);

} // namespace platform
