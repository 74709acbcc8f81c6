#pragma once

#include "plugins/abi/PictureGeometry.h"

#include <QSize>

// The plug-ins' fit-and-cover geometry (plugins/abi/PictureGeometry.h) in
// the window's sizes, so that what the host asks for and what a plug-in
// hands over are worked out by the same integers.
namespace picturefit {

inline picturegeometry::Size Geometry(QSize size)
{
    return { size.width(), size.height() };
}

// The picture fitted into the box, each side at least 1; the picture itself
// when it fits already or when the box is empty (no box: full size).
inline QSize Fitted(QSize picture, QSize box)
{
    const picturegeometry::Size fit = picturegeometry::Fitted(Geometry(picture), Geometry(box));
    return { int(fit.width), int(fit.height) };
}

// The largest k >= 1 such that the picture reduced by k on each side still
// covers Fitted(picture, box).
inline int ReductionFactor(QSize picture, QSize box)
{
    return picturegeometry::CoverFactor(Geometry(picture), Geometry(box));
}

// Whether `pixels` (a possibly reduced picture of `picture`'s size) covers
// what the box needs.
inline bool Covers(QSize pixels, QSize picture, QSize box)
{
    return picturegeometry::Covers(Geometry(pixels), Geometry(picture), Geometry(box));
}

} // namespace picturefit
