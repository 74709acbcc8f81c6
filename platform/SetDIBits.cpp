/*
 * Checks a DIB's header and pixel block against the target, then decodes the scan lines into the
 * matching rows.
 */
#include "platform/SetDIBits.h"

namespace platform {

DibError CheckDIBits(int width, int lines, Bytes bits, Bytes header, DibLayout* layout)
{
    DibLayout read;
    DibError error = ReadDibLayout(header, read);
    if (error == DibError::None && (width <= 0 || width > read.width))
        error = DibError::DoesNotFit;
    if (error == DibError::None)
        error = CheckPixelBlock(read, bits, lines);
    if (layout)
        *layout = read;
    return error;
}

int SetDIBits(PixelView target, int lines, Bytes bits, Bytes header, DibError* reason)
{
    DibLayout layout;
    // Testing the height first also keeps the row offset below from going negative.
    DibError error = lines > target.height ? DibError::DoesNotFit
                                           : CheckDIBits(target.width, lines, bits, header, &layout);
    if (error == DibError::None) {
        PixelView part = target;
        part.height = lines;
        // Bottom-up lines fill the lowest rows: 4 lines into a target 10 high start at row 6.
        if (!layout.topDown)
            part.pixels += size_t(target.height - lines) * target.stride;
        error = DecodeDibPixels(layout, bits, part);
    }
    if (reason)
        *reason = error;
    return error == DibError::None ? lines : 0;
}

} // namespace platform
