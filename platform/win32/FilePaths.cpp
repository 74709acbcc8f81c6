#include "platform/FileIo.h"

#include "platform/win32/WideText.h"

#include <windows.h>

namespace platform {

namespace {

    bool IsSeparator(char c)
    {
        return c == '\\' || c == '/';
    }

    DWORD AttributesOf(const std::string& path)
    {
        return ::GetFileAttributesW(win32::Wide(path).c_str());
    }

} // namespace

std::string FolderOf(const std::string& path)
{
    const size_t separator = path.find_last_of("\\/");
    if (separator == std::string::npos)
        return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : ".";
    // The root of a drive ("C:\") or of the current drive keeps its separator.
    if (separator == 0 || (separator == 2 && path[1] == ':'))
        return path.substr(0, separator + 1);
    // The share of a UNC path (\\server\share) is its own root.
    if (path.size() > 2 && IsSeparator(path[0]) && IsSeparator(path[1])
        && path.find_first_of("\\/", 2) == separator)
        return path;
    return path.substr(0, separator);
}

bool MayWriteFile(const std::string& path)
{
    // Windows keeps no write bit for a folder; a read-only file, or a
    // folder in the file's place, is what refuses a write here.
    const DWORD attributes = AttributesOf(path);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return !(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY));
    std::string folder = path;
    for (;;) {
        const std::string above = FolderOf(folder);
        if (above == folder || above == ".")
            return false;
        folder = above;
        const DWORD found = AttributesOf(folder);
        if (found != INVALID_FILE_ATTRIBUTES)
            return (found & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
}

bool SyncFolder(const std::string& folder)
{
    // Windows has no flush for a folder's names: the renames that make them
    // ask for write-through instead. What is left is that the folder is there.
    const DWORD attributes = AttributesOf(folder);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace platform
