// The DIB decoder and the SetDIBits copy on a header block and a pixel block:
// the first two bytes of the input give the header block's length.
#include "platform/Dib.h"
#include "platform/SetDIBits.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t split = std::min<size_t>(size_t(data[0] | data[1] << 8), size - 2);
    const platform::Bytes header(data + 2, split);
    const platform::Bytes bits(data + 2 + split, size - 2 - split);

    platform::Bitmap bitmap;
    if (platform::DecodeDib(header, bits, bitmap) == platform::DibError::None
        && bitmap.pixels.size() != size_t(bitmap.width) * size_t(bitmap.height))
        __builtin_trap();

    platform::DibLayout layout;
    if (platform::ReadDibLayout(header, layout) == platform::DibError::None) {
        const int width = std::min(layout.width, 64);
        const int height = std::min(layout.height, 64);
        std::vector<uint32_t> pixels(size_t(width) * size_t(height));
        platform::SetDIBits({ pixels.data(), width, height, size_t(width) }, height, bits, header);
    }
    return 0;
}
