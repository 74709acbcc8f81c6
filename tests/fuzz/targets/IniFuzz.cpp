// Feeds arbitrary INI files to IniFile: reads the checked keys, writes one,
// and aborts unless every line but that key's own survived byte for byte.
// The first input byte chooses the key and value; the rest is the file.

#include "tests/support/IniWriteCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& ScratchFolder()
{
    static const std::string folder = [] {
        std::string pattern = "/dev/shm/renumbra-ini-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    return folder;
}

const std::string& ScratchFile()
{
    static const std::string path = ScratchFolder() + "/fuzz.ini";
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
    if (size == 0)
        return 0;
    const std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string problem = initest::CheckWrite(ScratchFile(), content, data[0]);
    if (!problem.empty()) {
        std::fprintf(stderr, "ini_fuzz: %s\n", problem.c_str());
        RemoveScratch();
        std::abort();
    }
    return 0;
}
