#pragma once

#include "shell/Geometry.h"

#include <optional>

namespace shell {

// How the preview window takes a picture's proportions. The user chooses
// the client width; the height follows from the aspect value, the width to
// height ratio times 10000, truncated.

// The aspect value of a picture of this size; none when it has no
// proportions to keep (a side of 0, or a value that truncates to 0 or does
// not fit an int).
std::optional<int> AspectValue(Size picture);

// The client height the picture asks for at this client width (not yet
// truncated).
double FittedClientHeight(Size picture, int clientWidth);

// The client width at which the picture's window stays on the screen: the
// width as it is when the fitted height is within `maxClientHeight` (or
// that is 0, no screen), otherwise the widest whose fitted height (width /
// aspect) is, at least 1.
int NarrowerClientWidth(Size picture, int aspect, int clientWidth, int maxClientHeight);

} // namespace shell
