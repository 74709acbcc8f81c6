#include "platform/FileIdentity.h"

#include "platform/win32/FileTimes.h"
#include "platform/win32/Handle.h"
#include "platform/win32/Identity.h"
#include "platform/win32/WideText.h"

#include <io.h>
#include <vector>

namespace platform {

namespace win32 {

    std::optional<FileIdentity> IdentityOfHandle(HANDLE file)
    {
        BY_HANDLE_FILE_INFORMATION info;
        if (!::GetFileInformationByHandle(file, &info))
            return std::nullopt;
        FileIdentity id;
        // The volume's serial number and the file's 64-bit index name one
        // file for as long as it lives, across renames on its volume; the
        // serial stays with the volume when it comes back under another
        // letter. No birth time: NTFS's index carries a sequence number that
        // changes when the index goes to a new file, and the creation time
        // is no birth time everywhere (Wine gives the last write, which a
        // folder changes with each rename in it).
        id.device = info.dwVolumeSerialNumber;
        id.inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        id.fileSystem = info.dwVolumeSerialNumber;
        id.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        id.change = UnixNanoseconds(Ticks(info.ftLastWriteTime));
        return id;
    }

    std::optional<FileIdentity> IdentityAt(const std::string& path)
    {
        // Reading attributes is allowed where the file itself may not be read.
        const Handle file(OpenExisting(path, FILE_READ_ATTRIBUTES));
        return file.valid() ? IdentityOfHandle(file.get()) : std::nullopt;
    }

    std::string PathInFolder(const std::string& folder, const std::string& name)
    {
        const bool separated = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
        return separated ? folder + name : folder + "\\" + name;
    }

} // namespace win32

std::optional<FileIdentity> IdentityOf(const std::string& path)
{
    return win32::IdentityAt(path);
}

std::optional<FileIdentity> WholeIdentityOf(const std::string& path)
{
    return win32::IdentityAt(path);
}

bool NamesFile(const std::string& path, const FileIdentity& recorded)
{
    const std::optional<FileIdentity> now = win32::IdentityAt(path);
    return now && SameFile(recorded, *now);
}

std::optional<FileIdentity> IdentityIn(int folder, const std::string& name, uint64_t fileSystem)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(folder));
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<FileIdentity> id;
    if (name.empty()) {
        id = win32::IdentityOfHandle(handle);
    } else {
        // An entry of an open folder is found by the path the folder has now.
        std::vector<wchar_t> path(MAX_PATH);
        DWORD n = ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
        if (n >= path.size()) {
            path.resize(n + 1);
            n = ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
        }
        if (n == 0 || n >= path.size())
            return std::nullopt;
        id = win32::IdentityAt(win32::PathInFolder(win32::Narrow(std::wstring(path.data(), n)), name));
    }
    if (id)
        id->fileSystem = fileSystem;
    return id;
}

uint64_t FileSystemOf(int fd)
{
    BY_HANDLE_FILE_INFORMATION info;
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    return handle != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(handle, &info)
        ? info.dwVolumeSerialNumber
        : 0;
}

} // namespace platform
