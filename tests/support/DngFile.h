#pragma once

// Small camera raw files for the tests and benchmarks, written with libtiff:
// a DNG with real CFA sensor data (RGGB, 16 bits per site), the DNG tags a
// raw converter needs to develop it, and optionally an embedded JPEG preview.

#include <string>

namespace testsupport {

struct DngPicture {
    // The sensor picture: four solid quadrants as stored (red top left,
    // green top right, blue bottom left, yellow bottom right). Even sides.
    int width = 64;
    int height = 40;
    // The TIFF orientation (1..8) of IFD0: how the picture is turned to show it.
    int orientation = 1;
    // The embedded preview: a baseline JPEG stream, stored unturned as the
    // sensor picture is; none when empty.
    std::string previewJpeg;
    // Where the preview sits: IFD0 with the raw data in a SubIFD (as most
    // converters write it), or a SubIFD of a raw IFD0.
    bool previewInIfd0 = true;
    // Without the DNG tags the file is a plain TIFF-EP raw file with CFA data,
    // as some cameras write (NEF, PEF).
    bool dngTags = true;
};

// The bytes of the DNG file.
std::string makeDng(const DngPicture& picture);

// A baseline JPEG (4:2:0) of the four quadrants; with `detail`, noise and
// sharp edges over them so that it costs what a photo costs to decode.
std::string quadrantJpeg(int width, int height, bool detail = false);

} // namespace testsupport
