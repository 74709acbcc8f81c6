#include "platform/ShootingTimes.h"

#include "platform/win32/FileTimes.h"
#include "platform/win32/Handle.h"
#include "platform/win32/ShootingTime.h"
#include "platform/win32/WideText.h"

namespace platform {

ShootingTimes::File ShootingTimes::readOne(const std::string& path)
{
    // One handle for the status and the read, so the cache key and the bytes
    // belong to one file, as the descriptor does on Linux. Size and
    // last-write time are the cache key.
    const win32::Handle handle(win32::OpenForReading(path));
    BY_HANDLE_FILE_INFORMATION status;
    if (!handle.valid() || !::GetFileInformationByHandle(handle.get(), &status)) {
        // Unreadable, perhaps not gone: its status by name.
        WIN32_FILE_ATTRIBUTE_DATA named;
        if (!::GetFileAttributesExW(win32::Wide(path).c_str(), GetFileExInfoStandard, &named))
            return { std::nullopt, LocalTimeText(0) };
        return { std::nullopt, LocalTimeText(win32::UnixSeconds(named.ftLastWriteTime)) };
    }
    File file { std::nullopt, LocalTimeText(win32::UnixSeconds(status.ftLastWriteTime)) };
    if ((status.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
        || ::GetFileType(handle.get()) != FILE_TYPE_DISK)
        return file;
    const int64_t ticks = win32::Ticks(status.ftLastWriteTime);
    const uint64_t size = (uint64_t(status.nFileSizeHigh) << 32) | status.nFileSizeLow;
    const Version version { static_cast<int64_t>(size), ticks / 10000000, (ticks % 10000000) * 100 };
    file.taken = timeOf(path, version, [&] { return win32::ReadShootingTime(handle.get(), size); });
    return file;
}

} // namespace platform
