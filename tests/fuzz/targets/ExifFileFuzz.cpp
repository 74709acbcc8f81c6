// The shooting-time reader on whole files of arbitrary bytes, also past the
// first 64 KiB window: the file is written to a scratch folder and read by
// name, through the staged reads of longer starts. The direct reading of
// the camera layout is held to exiv2's: when both give a moment, it is the
// same one.
#include "platform/ExifDirect.h"
#include "platform/ExifReader.h"
#include "tests/fuzz/targets/ScratchFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

const fuzztest::ScratchFile& Scratch()
{
    static const fuzztest::ScratchFile file("renumbra-exif-fuzz", "picture");
    return file;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A heap block of exactly the input's size: a read past it is caught.
    const std::unique_ptr<uint8_t[]> bytes(new uint8_t[size ? size : 1]);
    std::copy(data, data + size, bytes.get());
    const std::optional<platform::Instant> direct = platform::DirectShootingTime(bytes.get(), size);
    if (direct) {
        const std::optional<platform::Instant> exiv2 = platform::Exiv2ShootingTime(bytes.get(), size);
        if (exiv2 && *exiv2 != *direct)
            __builtin_trap();
    }

    FILE* file = std::fopen(Scratch().path().c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
    const std::optional<platform::Instant> read = platform::ReadShootingTime(Scratch().path());
    if (read && (read->nanoseconds < 0 || read->nanoseconds >= 1'000'000'000))
        __builtin_trap();
    // A file within the first window reads as its bytes do; a longer one
    // that gives nothing has been read whole, so its bytes give nothing too.
    const std::optional<platform::Instant> whole = platform::ShootingTimeOfBytes(bytes.get(), size);
    if (size <= platform::ExifWindowBytes ? read != whole : !read && whole)
        __builtin_trap();
    return 0;
}
