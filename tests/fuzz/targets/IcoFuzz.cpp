// The native ICO reader on a whole file.
#include "platform/IcoReader.h"
#include "platform/UserError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const platform::Bitmap bitmap = platform::ReadIco(platform::Bytes(data, size));
        if (!bitmap.empty() && bitmap.pixels.size() != size_t(bitmap.width) * size_t(bitmap.height))
            __builtin_trap();
    } catch (const platform::UserError&) {
        // an unreadable file: the reader's own error
    }
    return 0;
}
