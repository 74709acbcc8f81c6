#pragma once

#include "platform/ExifTime.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// How much of a file is read first. EXIF sits near the start of JPEG, TIFF
// and most RAW files; only when these bytes hold no date and the file is
// longer are longer starts of it read.
constexpr size_t ExifWindowBytes = 64 * 1024;

// The most of one file read for its date: no camera file puts it further in.
constexpr uint64_t MaxExifFileBytes = uint64_t(256) << 20;

// The moment the picture in these bytes (a whole file or its start) was
// taken, read with exiv2 from the EXIF fields that ShootingInstant names.
// Nothing when the bytes hold no such date. Never throws: whatever exiv2
// makes of damaged or hostile bytes ends here as nothing.
// The date of the common camera layout is read directly (ExifDirect.h).
std::optional<Instant> ShootingTimeOfBytes(const uint8_t* data, size_t size);

// exiv2's reading of the bytes alone: what the direct reading is held to.
std::optional<Instant> Exiv2ShootingTime(const uint8_t* data, size_t size);

// The same for the file at `path` (a regular file; anything else gives
// nothing), opened once without blocking and read through that descriptor.
std::optional<Instant> ReadShootingTime(const std::string& path);

// The same through a descriptor of a regular file whose size its status
// gave. exiv2 sees only bytes copied from it, never the file's name nor a
// mapping of it, so a file rewritten, cut short or swapped for another kind
// of file meanwhile cannot stop or hang the reader. The first
// ExifWindowBytes come first; longer starts of the file, up to
// MaxExifFileBytes, only when those hold no date.
std::optional<Instant> ReadShootingTime(int fd, uint64_t size);

} // namespace platform
