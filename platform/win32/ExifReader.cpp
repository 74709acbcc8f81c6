#include "platform/ExifReader.h"

#include "platform/ExifBytes.h"
#include "platform/win32/Handle.h"
#include "platform/win32/ShootingTime.h"

#include <algorithm>
#include <io.h>
#include <vector>

// exiv2 has no Windows build here: the program's own EXIF parser reads the
// same three fields from the bytes.
namespace platform {

namespace {

    // Reads up to `wanted` bytes from the file's current offset.
    size_t ReadInto(HANDLE file, uint8_t* data, size_t wanted)
    {
        size_t filled = 0;
        while (filled < wanted) {
            DWORD got = 0;
            const DWORD piece = static_cast<DWORD>(std::min<size_t>(wanted - filled, 1u << 30));
            if (!::ReadFile(file, data + filled, piece, &got, nullptr) || got == 0)
                break;
            filled += got;
        }
        return filled;
    }

} // namespace

std::optional<Instant> win32::ReadShootingTime(HANDLE file, uint64_t size)
{
    thread_local std::vector<uint8_t> window(ExifWindowBytes);
    const size_t filled
        = ReadInto(file, window.data(), static_cast<size_t>(std::min<uint64_t>(size, window.size())));
    if (const std::optional<Instant> time = ExifShootingTime(window.data(), filled))
        return time;
    if (filled < window.size() || size <= window.size())
        return std::nullopt; // that was the whole file
    // The rest up to the bound, as on Linux: no camera file puts its date further in.
    std::vector<uint8_t> whole(static_cast<size_t>(std::min<uint64_t>(size, MaxExifFileBytes)));
    std::copy(window.begin(), window.begin() + static_cast<ptrdiff_t>(filled), whole.begin());
    const size_t rest = ReadInto(file, whole.data() + filled, whole.size() - filled);
    return ExifShootingTime(whole.data(), filled + rest);
}

std::optional<Instant> ShootingTimeOfBytes(const uint8_t* data, size_t size)
{
    return ExifShootingTime(data, size);
}

std::optional<Instant> ReadShootingTime(const std::string& path)
{
    const win32::Handle file(win32::OpenForReading(path));
    LARGE_INTEGER size {};
    if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK || !::GetFileSizeEx(file.get(), &size))
        return std::nullopt;
    return win32::ReadShootingTime(file.get(), static_cast<uint64_t>(size.QuadPart));
}

std::optional<Instant> ReadShootingTime(int fd, uint64_t size)
{
    return win32::ReadShootingTime(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), size);
}

} // namespace platform
