#pragma once

#include "platform/win32/WideText.h"

#include "tests/support/TempDir.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

// Files to a folder, as a camera's DCF folders (100MSDCF, 101MSDCF, ...)
// hold them. Under Wine every new name costs a pass over its folder's
// listing (no other file may have it in another letter case): a rename in a
// folder of 10,000 files took about 20 ms, in one of 1,000 about 0.6 ms, so
// that 100,000 files in one folder would take hours to make and rename.
constexpr int FilesPerFolder = 1000;

// N empty files named as a camera names them (100MSDCF\DSC00001.JPG, ...),
// in the order of their names; `made` is given each new file's handle
// before it is closed (to set its times, say).
template <typename Made>
std::vector<std::string> MakeCameraFiles(const testsupport::TempDir& dir, int n, Made&& made)
{
    const auto require = [](bool condition, const char* what) {
        if (!condition) {
            std::fprintf(stderr, "%s\n", what);
            std::exit(1);
        }
    };
    std::vector<std::string> paths;
    paths.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%dMSDCF", 100 + i / FilesPerFolder);
        const std::string folder = dir / name;
        if (i % FilesPerFolder == 0)
            require(::CreateDirectoryW(platform::win32::Wide(folder).c_str(), nullptr) != 0,
                "cannot make a benchmark folder");
        std::snprintf(name, sizeof name, "\\DSC%05d.JPG", i + 1);
        paths.push_back(folder + name);
        const HANDLE file = ::CreateFileW(platform::win32::Wide(paths.back()).c_str(), GENERIC_WRITE, 0,
            nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        require(file != INVALID_HANDLE_VALUE, "cannot make a benchmark file");
        made(file);
        ::CloseHandle(file);
    }
    return paths;
}

} // namespace bench
