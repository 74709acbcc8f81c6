#pragma once

#include "platform/Dib.h"

#include <string>

namespace platform {

// The native BMP reader. A zero-length file gives an empty bitmap and no
// error. Otherwise it throws UserError: the invalid-bitmap error when the
// data does not begin with "BM" or its headers make no sense, the stream read
// error when the data ends before its headers say it should, and (for the
// file form) the cannot-open error.
Bitmap ReadBmp(Bytes file);
Bitmap ReadBmpFile(const std::string& path);

} // namespace platform
