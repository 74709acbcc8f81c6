/*
 * Works out a picture's width-to-height ratio as a whole number, and from it a client width whose
 * fitted height stays within a given limit.
 */
#include "shell/PreviewFit.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace shell {

std::optional<int> AspectValue(Size picture)
{
    if (picture.empty())
        return std::nullopt;
    // A 640 by 480 picture gives 13333; the range is checked before the cast because an
    // out-of-range conversion is undefined.
    const double aspect = std::trunc(double(picture.width) / picture.height * 10000);
    if (aspect < 1 || aspect > INT_MAX)
        return std::nullopt;
    return static_cast<int>(aspect);
}

double FittedClientHeight(Size picture, int clientWidth)
{
    return picture.height / (double(picture.width) / clientWidth);
}

int NarrowerClientWidth(Size picture, int aspect, int clientWidth, int maxClientHeight)
{
    if (maxClientHeight <= 0 || FittedClientHeight(picture, clientWidth) <= maxClientHeight)
        return clientWidth;
    return std::max(1, int(std::min(maxClientHeight * aspect * 0.0001, double(INT_MAX))));
}

} // namespace shell
