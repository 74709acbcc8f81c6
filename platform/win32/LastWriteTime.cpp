/*
 * Gives a path's last write time in whole seconds since 1970, or 0 when its attributes cannot be
 * read.
 */
#include "platform/FileTime.h"

#include "platform/win32/FileTimes.h"
#include "platform/win32/WideText.h"

namespace platform {

std::time_t LastWriteTime(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA status;
    if (!::GetFileAttributesExW(win32::Wide(path).c_str(), GetFileExInfoStandard, &status))
        return 0;
    return win32::UnixSeconds(status.ftLastWriteTime);
}

} // namespace platform
