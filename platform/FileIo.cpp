#include "platform/FileIo.h"

#include <algorithm>
#include <cerrno>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

// Reading and writing descriptors, the same on both systems; the paths'
// own rules are in FilePaths.cpp.
namespace platform {

namespace {

    // The most one call moves: Windows' calls count in 32 bits.
    constexpr size_t MaxPiece = size_t(1) << 30;

} // namespace

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const auto written = ::write(fd, bytes.data(), static_cast<unsigned>(std::min(bytes.size(), MaxPiece)));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

std::optional<std::string> ReadAll(int fd)
{
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const auto got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return bytes;
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

} // namespace platform
