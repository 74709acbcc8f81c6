#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// The CRC-32C (Castagnoli) of `bytes`, continuing from `crc` (0 to start):
// Crc32c(b, Crc32c(a)) == Crc32c(a + b). Uses the processor's instruction
// where it has one.
uint32_t Crc32c(std::string_view bytes, uint32_t crc = 0);

} // namespace platform
