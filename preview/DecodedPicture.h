#pragma once

#include <QImage>
#include <QSize>

#include <exception>

// A picture as the preview gets it from a reader or a plug-in: its pixels,
// possibly reduced to what the preview's box needs, and the size of the
// picture itself, which the window's proportions follow. A file the
// program's own readers cannot read carries their error instead, to be
// shown when the picture is delivered.
struct DecodedPicture {
    QImage pixels; // null: no picture
    QSize size; // the plug-in's GetPictureInfo size, the bitmap's own for a native file
    std::exception_ptr error; // set: the reading failed, and no pixels

    bool empty() const { return pixels.isNull(); }
    qsizetype bytes() const { return pixels.sizeInBytes(); }
};
