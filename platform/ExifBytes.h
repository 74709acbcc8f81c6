#pragma once

#include "platform/ExifTime.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

// The shooting time in a picture's bytes (a whole file or its start), read
// by the program's own parser of the EXIF block: JPEG (APP1), TIFF and the
// camera raw files built on TIFF, PNG (eXIf, and an uncompressed "Raw
// profile type exif" text) and WebP (EXIF chunk). The three fields of
// ShootingInstant come from the EXIF sub-IFD. Untrusted bytes: every offset
// is checked, nothing is read past `size`, nothing is allocated. Nothing
// when no such date is found.
std::optional<Instant> ExifShootingTime(const uint8_t* data, size_t size);

} // namespace platform
