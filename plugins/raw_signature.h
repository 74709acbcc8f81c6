#pragma once

// Telling a camera's raw file from other pictures by its content. The TIFF
// plug-in leaves TIFF-based raw files (DNG, CR2, NEF, ARW, PEF and the like)
// to the raw plug-in, and the JPEG plug-in leaves the raw formats whose
// embedded preview it might otherwise find, so that whichever plug-in the
// host asks first, a raw file reaches the raw plug-in.

#include <cstddef>
#include <cstdint>

namespace spi {

// How many bytes of the file's start rawMagic looks at.
inline constexpr size_t RawMagicBytes = 16;

// True for the start of a raw format that is not TIFF-based: CR3 (ISO box
// "ftyp" with brand "crx "), RAF, ORF, RW2, CRW and MRW.
bool rawMagic(const uint8_t* head, size_t size);

// True when the open file (descriptor at offset 0, left where it is) is a
// TIFF that holds raw sensor data: a DNG, a CR2, or a file whose first IFDs
// or their SubIFDs hold a colour-filter-array or linear raw image.
bool tiffBasedRaw(uint32_t fd);

} // namespace spi
