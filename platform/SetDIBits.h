#pragma once

#include "platform/Dib.h"

namespace platform {

// The copy of a device-independent bitmap into a bitmap of a size fixed
// beforehand, as the GDI call does with a first scan line of 0.
//
// `target` is the bitmap (rows from the top). `lines` scan lines are taken
// from the DIB described by `header` and stored in `bits`: for a bottom-up DIB
// they fill the bottom `lines` rows of the target, for a top-down one the top
// rows; of each scan line the first target.width pixels are used. The DIB must
// be at least as wide as the target and hold at least `lines` scan lines, and
// both blocks must hold what the header says. Returns the number of scan
// lines copied, 0 on failure (with the reason in *reason when given).
int SetDIBits(PixelView target, int lines, Bytes bits, Bytes header, DibError* reason = nullptr);

// The checks of SetDIBits for a target `width` pixels wide, without copying:
// lets a caller refuse the blocks before it sets aside the target's memory.
DibError CheckDIBits(int width, int lines, Bytes bits, Bytes header, DibLayout* layout = nullptr);

} // namespace platform
