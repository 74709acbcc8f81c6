/*
 * Finds a path's folder from its text alone and asks the system whether a file could be written
 * there.
 */
#include "platform/FileIo.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool MayWriteFile(const std::string& path)
{
    struct stat st;
    // lstat does not follow a link, so a link at the path gives false.
    if (::lstat(path.c_str(), &st) == 0)
        return S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) == 0;
    std::string folder = path;
    // With nothing there, "a/b/c" tries "a/b", "a", then ".".
    do {
        folder = FolderOf(folder);
        if (::stat(folder.c_str(), &st) == 0)
            return S_ISDIR(st.st_mode) && ::access(folder.c_str(), W_OK | X_OK) == 0;
    } while (folder != "/" && folder != ".");
    return false;
}

} // namespace platform
