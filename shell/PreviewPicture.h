#pragma once

#include "shell/Geometry.h"

#include <exception>
#include <memory>

namespace shell {

// A decoded picture's pixels as a face holds them (a QImage, a DIB section);
// the shell reads only their sizes.
class Pixels {
public:
    virtual ~Pixels() = default;
};

// What a decode of one file gave: its pixels, possibly reduced to what the
// preview's box needs, and the size of the picture itself, which the
// window's proportions follow. A file that could not be read carries the
// error the program shows for it instead.
struct PreviewPicture {
    std::shared_ptr<const Pixels> pixels; // null: no picture
    Size pixelSize; // the size of `pixels`
    Size size; // the picture's own size
    std::exception_ptr error; // set: nothing was decoded, and the user is told why

    bool empty() const { return !pixels; }
};

} // namespace shell
