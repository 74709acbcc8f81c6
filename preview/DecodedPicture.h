#pragma once

#include <QImage>
#include <QSize>

// A picture as the preview gets it from a plug-in: its pixels, possibly
// reduced to what the preview's box needs, and the size of the picture
// itself, which the window's proportions follow.
struct DecodedPicture {
    QImage pixels; // null: no picture
    QSize size; // the plug-in's GetPictureInfo size

    bool empty() const { return pixels.isNull(); }
    qsizetype bytes() const { return pixels.sizeInBytes(); }
};
