#pragma once

#include "platform/ExifTime.h"

#include <cstdint>
#include <optional>
#include <windows.h>

namespace platform::win32 {

// The shooting time of the file open as `file` (at its start, on a disk),
// whose size its status gave: the first ExifWindowBytes, then the file up to
// MaxExifFileBytes when those hold no date.
std::optional<Instant> ReadShootingTime(HANDLE file, uint64_t size);

} // namespace platform::win32
