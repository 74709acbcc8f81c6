#pragma once

#include "platform/ExifTime.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// How much of a file is read first. EXIF sits near the start of JPEG, TIFF
// and most RAW files; only when these bytes hold no date and the file is
// longer is the whole file opened.
constexpr size_t ExifWindowBytes = 64 * 1024;

// The moment the picture in these bytes (a whole file or its start) was
// taken, read with exiv2 from the EXIF fields that ShootingInstant names.
// Nothing when the bytes hold no such date. Never throws: whatever exiv2
// makes of damaged or hostile bytes ends here as nothing.
std::optional<Instant> ShootingTimeOfBytes(const uint8_t* data, size_t size);

// The same for the file at `path` (a regular file; anything else gives
// nothing). Reads the first ExifWindowBytes through an open descriptor,
// and the whole file only when those hold no date.
std::optional<Instant> ReadShootingTime(const std::string& path);

// The same through a descriptor of that file, open for reading at its
// start, whose size its status gave.
std::optional<Instant> ReadShootingTime(int fd, const std::string& path, uint64_t size);

} // namespace platform
