#include "platform/ShootingTimes.h"

#include "platform/ExifReader.h"
#include "platform/win32/FileTimes.h"
#include "platform/win32/WideText.h"

namespace platform {

ShootingTimes::File ShootingTimes::readOne(const std::string& path)
{
    // Size and last-write time are the cache key, as the file's status is
    // on Linux.
    WIN32_FILE_ATTRIBUTE_DATA status;
    if (!::GetFileAttributesExW(win32::Wide(path).c_str(), GetFileExInfoStandard, &status))
        return { std::nullopt, LocalTimeText(0) };
    File file { std::nullopt, LocalTimeText(win32::UnixSeconds(status.ftLastWriteTime)) };
    if (status.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
        return file;
    const int64_t ticks = win32::Ticks(status.ftLastWriteTime);
    const Version version { static_cast<int64_t>((uint64_t(status.nFileSizeHigh) << 32) | status.nFileSizeLow),
        ticks / 10000000, (ticks % 10000000) * 100 };
    file.taken = timeOf(path, version, [&] { return ReadShootingTime(path); });
    return file;
}

} // namespace platform
