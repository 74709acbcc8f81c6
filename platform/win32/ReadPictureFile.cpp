#include "platform/PictureFile.h"

#include "platform/win32/Handle.h"
#include "platform/win32/WideText.h"

namespace platform {

std::vector<uint8_t> ReadPictureFile(const std::string& path)
{
    const win32::Handle file(win32::OpenForReading(path));
    LARGE_INTEGER size {};
    // Only a file on a disk is read (not a folder, a pipe or a device).
    if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK || !::GetFileSizeEx(file.get(), &size))
        ThrowCannotOpen(path);
    return detail::ReadPictureBytes(static_cast<uint64_t>(size.QuadPart), [&](uint8_t* data, size_t wanted) {
        DWORD got = 0;
        return ::ReadFile(file.get(), data, static_cast<DWORD>(wanted), &got, nullptr) ? static_cast<ptrdiff_t>(got)
                                                                                      : ptrdiff_t(-1);
    });
}

} // namespace platform
