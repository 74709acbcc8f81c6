/*
 * Works out the size at which a picture fits a box, the whole factor it can be reduced by, and
 * whether given pixels suffice, the last two building on the first.
 */
#include "preview/PictureFit.h"

#include <algorithm>
#include <cmath>

namespace picturefit {

QSize Fitted(QSize picture, QSize box)
{
    if (picture.isEmpty() || box.isEmpty())
        return picture;
    // The 1.0 keeps a picture smaller than the box from being enlarged.
    const double scale
        = std::min({ 1.0, double(box.width()) / picture.width(), double(box.height()) / picture.height() });
    // Rounded up, so that a reduced picture of this size never falls short by a pixel.
    const auto side = [scale](int length) { return std::max(1, int(std::ceil(length * scale - 1e-9))); };
    return { side(picture.width()), side(picture.height()) };
}

int ReductionFactor(QSize picture, QSize box)
{
    const QSize fit = Fitted(picture, box);
    if (fit.isEmpty())
        return 1;
    // 1000x500 in a 300x300 box fits as 300x150; both quotients are 3, while 4 would leave only
    // 250 columns.
    return std::max(1, std::min(picture.width() / fit.width(), picture.height() / fit.height()));
}

bool Covers(QSize pixels, QSize picture, QSize box)
{
    if (pixels == picture)
        return true;
    const QSize fit = Fitted(picture, box);
    return pixels.width() >= fit.width() && pixels.height() >= fit.height();
}

} // namespace picturefit
