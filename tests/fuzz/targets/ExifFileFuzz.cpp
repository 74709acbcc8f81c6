// The shooting-time reader on whole files of arbitrary bytes, also past the
// first 64 KiB window: the file is written to a scratch folder and read by
// name, through the staged reads of longer starts. The direct reading of
// the camera layout is held to exiv2's: when both give a moment, it is the
// same one.
#include "platform/ExifDirect.h"
#include "platform/ExifReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const std::string& ScratchFolder()
{
    static const std::string folder = [] {
        std::string pattern = "/dev/shm/renumbra-exif-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    return folder;
}

const std::string& ScratchFile()
{
    static const std::string path = ScratchFolder() + "/picture";
    return path;
}

void RemoveScratch()
{
    std::remove(ScratchFile().c_str());
    ::rmdir(ScratchFolder().c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ScratchFile(); // made before the handler is registered, so it outlives the handler
    std::atexit(RemoveScratch);
    return 0;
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

    FILE* file = std::fopen(ScratchFile().c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
    const std::optional<platform::Instant> read = platform::ReadShootingTime(ScratchFile());
    if (read && (read->nanoseconds < 0 || read->nanoseconds >= 1'000'000'000))
        __builtin_trap();
    // A file within the first window reads as its bytes do; a longer one
    // that gives nothing has been read whole, so its bytes give nothing too.
    const std::optional<platform::Instant> whole = platform::ShootingTimeOfBytes(bytes.get(), size);
    if (size <= platform::ExifWindowBytes ? read != whole : !read && whole)
        __builtin_trap();
    return 0;
}
