/*
 * Gives a file's last-write time in whole seconds, links followed, or 0 when stat fails.
 */
#include "platform/FileTime.h"

#include <sys/stat.h>

namespace platform {

std::time_t LastWriteTime(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    return st.st_mtime;
}

} // namespace platform
