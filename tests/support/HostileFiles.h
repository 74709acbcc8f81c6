#pragma once

// Pictures made byte by byte for the plug-ins' tests and benchmarks: files
// that cost far more to decode than their size says, and the camera-style
// JPEG with a large preview in its MPF block.

#include <cstdint>
#include <string>

namespace testsupport {

// A flat mid-grey progressive JPEG (one component) of width x height in
// `scans` scans (2 to 883): its DC scan, then AC scans that code nothing
// but runs of empty blocks. A few bits a block and a few hundred bytes a
// scan, yet every scan makes the decoder visit every block.
std::string flatProgressiveJpeg(int width, int height, int scans);

// A HEIF file whose primary item is a 1 x 1 grid over the one coded image of
// `heic` (a HEIC as libheif writes it: one image, its data the only mdat),
// declared as `width` x `height` (its `ispe`) but with a grid canvas of
// canvasWidth x canvasHeight.
std::string heifGrid(
    const std::string& heic, int width, int height, uint32_t canvasWidth, uint32_t canvasHeight);

// The JPEG `main` with an MPF block (APP2 "MPF") after its first segments
// naming `preview` as a Large Thumbnail, and `preview` appended after it, as
// cameras store their previews. `previewType` is the MP type code written
// for it (0x010002: a Large Thumbnail of full-HD class).
std::string jpegWithMpfPreview(
    const std::string& main, const std::string& preview, uint32_t previewType = 0x010002);

} // namespace testsupport
