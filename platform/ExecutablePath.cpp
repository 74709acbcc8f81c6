/*
 * Reads the /proc/self/exe link into a buffer that doubles until the path fits, and derives the
 * folder from that path.
 */
#include "platform/ExecutablePath.h"

#include <unistd.h>

namespace platform {

std::string ExecutablePath()
{
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return std::string();
        // readlink cuts without telling: a full buffer may hold a cut path.
        if (static_cast<size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<size_t>(n));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string ExecutableFolder()
{
    const std::string path = ExecutablePath();
    const size_t slash = path.rfind('/');
    // The slash is kept: "/usr/bin/app" gives "/usr/bin/". An empty path has no slash and gives an
    // empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace platform
