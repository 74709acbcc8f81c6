#pragma once

#include "platform/Dib.h"

#include <string>

namespace platform {

// The native icon reader. Of the icon directory's entries it takes the
// largest (then the deepest colour, then the longest data) and decodes it:
// a DIB with its colour (XOR) bitmap and transparency (AND) mask, or an
// embedded PNG of at most MaxIconPngSide pixels a side. The result has an
// alpha channel. A zero-length file gives an empty bitmap; a file that begins
// with "BM" is read as a BMP. It throws the BMP reader's errors: the
// invalid-bitmap error for anything that is not a readable icon, the stream
// read error when the directory or the chosen image ends early.
Bitmap ReadIco(Bytes file);
Bitmap ReadIcoFile(const std::string& path);

constexpr uint32_t MaxIconPngSide = 1024;

} // namespace platform
