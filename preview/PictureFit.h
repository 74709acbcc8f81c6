#pragma once

#include <QSize>

// How large a picture has to be to fill the preview: the picture fitted into
// a box with its proportions kept (never enlarged), and the whole factor by
// which a picture can be reduced while it still covers that fit.
namespace picturefit {

// The picture fitted into the box, each side at least 1; the picture itself
// when it fits already or when the box is empty (no box: full size).
QSize Fitted(QSize picture, QSize box);

// The largest k >= 1 such that the picture reduced by k on each side still
// covers Fitted(picture, box).
int ReductionFactor(QSize picture, QSize box);

// Whether `pixels` (a possibly reduced picture of `picture`'s size) covers
// what the box needs.
bool Covers(QSize pixels, QSize picture, QSize box);

} // namespace picturefit
