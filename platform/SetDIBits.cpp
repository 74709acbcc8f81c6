#include "SetDIBits.h"

namespace platform {

int SetDIBits(PixelView target, int lines, Bytes bits, Bytes header, DibError* reason)
{
    DibError error = DibError::None;
    DibLayout layout;
    if (lines <= 0 || lines > target.height || target.width <= 0)
        error = DibError::DoesNotFit;
    else
        error = ReadDibLayout(header, layout);
    if (error == DibError::None) {
        PixelView part = target;
        part.height = lines;
        if (!layout.topDown)
            part.pixels += size_t(target.height - lines) * target.stride;
        error = DecodeDibPixels(layout, bits, part);
    }
    if (reason)
        *reason = error;
    return error == DibError::None ? lines : 0;
}

} // namespace platform
