#pragma once

// How large a picture has to be to fill the preview, in integers, for the
// host and the plug-ins alike: so that what a plug-in hands over for a box
// is exactly what the host expects to cover that box.
//
// Contract:
// - Sizes are whole pixels. A size with a side of 0 or less is empty; a box
//   that is empty means "no box": the whole picture is wanted.
// - Fitted(picture, box) is the picture scaled by the largest s <= 1 with
//   both sides within the box, each side rounded up and at least 1. The side
//   that limits the fit equals the box's side exactly; the other is
//   ceil(side * box / limiting side). A picture that fits already, or an
//   empty picture or box, is returned as it is (never enlarged).
// - Reduced(picture, k) is the picture shrunk by a whole factor k >= 1, each
//   side rounded up (ceil(side / k)), as a block average or a decoder's 1/k
//   scale makes it. Scaled(picture, num, den) is the same for a decoder
//   scale num/den (libjpeg's M/8): ceil(side * num / den).
// - Covers(pixels, picture, box): `pixels`, a possibly reduced copy of
//   `picture`, is at least Fitted(picture, box) in both sides, or is the
//   picture itself.
// - CoverFactor(picture, box) is the largest k >= 1 with
//   Covers(Reduced(picture, k), picture, box); 1 when the box is empty or the
//   picture fits; never more than the picture's longer side, past which
//   nothing shrinks. Reduced(picture, k) covers for every k up to it and for
//   none above (the reduced sides only shrink as k grows).
// - Every product is taken in 64 bits: any int sides are safe.
// - MaxPixels is the most pixels a decoded picture may have, host and
//   plug-ins alike (a 16384 x 16384 picture is the largest square).

#include <algorithm>
#include <cstdint>

namespace picturegeometry {

inline constexpr int64_t MaxPixels = int64_t { 1 } << 28;

struct Size {
    int64_t width = 0;
    int64_t height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const Size& a, const Size& b)
    {
        return a.width == b.width && a.height == b.height;
    }
};

namespace detail {
    inline int64_t ceilDiv(int64_t a, int64_t b)
    {
        return (a + b - 1) / b;
    }
}

inline Size Fitted(Size picture, Size box)
{
    if (picture.empty() || box.empty() || (picture.width <= box.width && picture.height <= box.height))
        return picture;
    // The width limits when box.width / picture.width <= box.height / picture.height.
    if (box.width * picture.height <= box.height * picture.width)
        return { box.width,
            std::max<int64_t>(1, detail::ceilDiv(picture.height * box.width, picture.width)) };
    return { std::max<int64_t>(1, detail::ceilDiv(picture.width * box.height, picture.height)), box.height };
}

inline Size Reduced(Size picture, int64_t factor)
{
    if (factor <= 1 || picture.empty())
        return picture;
    return { detail::ceilDiv(picture.width, factor), detail::ceilDiv(picture.height, factor) };
}

inline Size Scaled(Size picture, int64_t num, int64_t den)
{
    if (num <= 0 || den <= 0 || picture.empty())
        return picture;
    return { detail::ceilDiv(picture.width * num, den), detail::ceilDiv(picture.height * num, den) };
}

inline bool Covers(Size pixels, Size picture, Size box)
{
    if (pixels == picture)
        return true;
    const Size fit = Fitted(picture, box);
    return pixels.width >= fit.width && pixels.height >= fit.height;
}

inline int CoverFactor(Size picture, Size box)
{
    const Size fit = Fitted(picture, box);
    if (picture.empty() || fit == picture)
        return 1;
    // ceil(side / k) >= target holds exactly when k * (target - 1) < side,
    // so the largest k for one side is (side - 1) / (target - 1); a target
    // of 1 is met by any k. Beyond the longer side nothing shrinks any more.
    const int64_t longer = std::max(picture.width, picture.height);
    const auto largest
        = [longer](int64_t side, int64_t target) { return target <= 1 ? longer : (side - 1) / (target - 1); };
    const int64_t k = std::min(largest(picture.width, fit.width), largest(picture.height, fit.height));
    return static_cast<int>(std::clamp<int64_t>(k, 1, std::min<int64_t>(longer, INT32_MAX)));
}

} // namespace picturegeometry
