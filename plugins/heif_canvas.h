#pragma once

// The canvas of a HEIF file's primary image when it is derived from others
// (a grid of tiles or an overlay): the size libheif allocates and fills,
// which the file states apart from the size it reports for the image (its
// `ispe`), so that a file can declare a small image and a huge canvas.
// Read from the container's boxes with every length checked.

#include <cstddef>
#include <cstdint>

namespace spi {

// True, with the canvas's size, when the primary item is a grid or an
// overlay whose description is found; false for a coded image or a file
// whose boxes cannot be followed (libheif then rejects it or reports it).
bool derivedCanvas(const uint8_t* data, size_t size, int64_t& width, int64_t& height);

} // namespace spi
