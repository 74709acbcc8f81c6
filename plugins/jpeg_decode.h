#pragma once

// The libjpeg decode shared by the JPEG plug-in and the raw plug-in's JPEG
// previews: the decoder's own DCT scaling for the box, the turn applied row
// by row into the DIB, and every bound a hostile file meets in one place:
// the scan cap, the memory budget with libjpeg's coefficient buffers counted
// and its memory manager capped, and the decode's checkpoint (host's stop,
// CPU time) between scan lines and within the passes over the input.

#include "plugins/spi_common.h"

#include <cstddef>
#include <cstdint>

namespace spi {

// The frame size of the JPEG data p[0, n), from its header alone; false
// when the header is damaged or cut short.
bool readJpegFrame(const uint8_t* p, size_t n, int& width, int& height);

// Which of libjpeg's scales the decode may take: 1/1, 1/2, 1/4 and 1/8 (its
// fastest), or any n/8.
enum class JpegScales { Halvings, Eighths };

// Decodes the JPEG data p[0, n) into dib, turned by the TIFF (Exif)
// `orientation`, for the box measured on the turned picture (unbounded:
// the whole picture). `heldBytes` is what the caller holds for the file
// meanwhile, counted in the budget.
Result decodeJpegData(const uint8_t* p, size_t n, int orientation, const Box& box, JpegScales scales,
    int64_t heldBytes, Dib& dib);

} // namespace spi
