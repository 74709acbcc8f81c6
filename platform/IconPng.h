#pragma once

#include "platform/Dib.h"

namespace platform {

// The PNG picture embedded in an icon's entry, each system by its own
// decoder (libpng here, Windows' own imaging component there): a bitmap with
// an alpha channel of at most MaxIconPngSide pixels a side. Anything else
// throws the invalid-bitmap error.
Bitmap DecodeIconPng(Bytes data);

} // namespace platform
