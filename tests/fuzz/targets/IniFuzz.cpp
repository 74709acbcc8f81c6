// Feeds arbitrary INI files to IniFile: reads the checked keys, writes one,
// and aborts unless every line but that key's own survived byte for byte.
// The first input byte chooses the key and value; the rest is the file.

#include "tests/fuzz/targets/ScratchFile.h"
#include "tests/support/IniWriteCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

const fuzztest::ScratchFile& Scratch()
{
    static const fuzztest::ScratchFile file("renumbra-ini-fuzz", "fuzz.ini");
    return file;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string problem = initest::CheckWrite(Scratch().path(), content, data[0]);
    if (!problem.empty()) {
        std::fprintf(stderr, "ini_fuzz: %s\n", problem.c_str());
        Scratch().remove();
        std::abort();
    }
    return 0;
}
