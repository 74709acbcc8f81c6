#pragma once

#include "platform/Dib.h"

#include <QImage>

// The picture the preview keeps, made from the two blocks a plug-in handed
// over: `lines` scan lines, `width` pixels each, taken as SetDIBits takes
// them, then reduced by the whole factor `factor` on each side (1: full size,
// otherwise each output pixel is the average of a factor x factor block).
// A reduced picture is made a few rows at a time, so the full-size picture
// never exists beside the blocks; only a run-length coded DIB, which cannot
// be read from the middle, is decoded whole first. A null image when the
// blocks cannot fill the picture or its memory cannot be had.
QImage DibPicture(int width, int lines, platform::Bytes bits, platform::Bytes header, int factor);

// The size DibPicture gives for a picture reduced by `factor`.
QSize ReducedSize(QSize picture, int factor);

// A picture in 32-bit pixels held in memory of its own (see LargeBlock.h).
QImage NewPicture(int width, int height, bool alpha);
