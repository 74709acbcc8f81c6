#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzztest {

// The one file a fuzz target writes each input to, in a folder of its own
// on /dev/shm, both removed with the object (at exit, for a static one).
class ScratchFile {
public:
    ScratchFile(const std::string& prefix, const std::string& name)
        : m_folder("/dev/shm/" + prefix + "-XXXXXX")
    {
        if (!::mkdtemp(m_folder.data()))
            std::abort();
        m_path = m_folder + "/" + name;
    }
    ~ScratchFile() { remove(); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& path() const { return m_path; }
    void remove() const
    {
        std::remove(m_path.c_str());
        ::rmdir(m_folder.c_str());
    }

private:
    std::string m_folder, m_path;
};

} // namespace fuzztest

// The target's own scratch file, made at its first call: each target that
// includes this defines it, and its fuzzer makes it before registering its
// handlers, so that it outlives them. (One target is one program.)
const fuzztest::ScratchFile& Scratch();

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Scratch();
    return 0;
}
