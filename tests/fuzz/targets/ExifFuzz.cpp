// The shooting-time reader on arbitrary bytes: exiv2 behind our wrapper must
// give a moment or nothing, never throw, crash or hang. A moment it gives
// has its nanoseconds within the second.
#include "platform/ExifReader.h"

#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A heap block of exactly the input's size: a read past it is caught.
    const std::unique_ptr<uint8_t[]> bytes(new uint8_t[size ? size : 1]);
    std::memcpy(bytes.get(), data, size);
    if (const std::optional<platform::Instant> moment = platform::ShootingTimeOfBytes(bytes.get(), size))
        if (moment->nanoseconds < 0 || moment->nanoseconds >= 1'000'000'000)
            __builtin_trap();
    return 0;
}
