/*
 * Keeps files on Windows such that data reported as written survives a crash. AppendFile holds one
 * locked file open through a C descriptor: open() takes the lock, sync() flushes, and the other
 * methods reach the same file through the descriptor's handle. The free functions work on paths:
 * one replaces a whole file by way of a temporary file and a rename, others read, rename, identify
 * files or make folders. Failures come back as false or an empty optional.
 */
#include "platform/DurableFile.h"

#include "platform/FileIo.h"
#include "platform/win32/Handle.h"
#include "platform/win32/WideText.h"

#include <fcntl.h>
#include <io.h>

namespace platform {

namespace {

    // The lock is one byte far past any data: Windows locks are mandatory,
    // and a lock on the data itself would refuse the holders' own appends.
    constexpr DWORD LockOffsetHigh = 0x7FFFFFFF;

    // The handle still belongs to the descriptor and must not be closed by the caller.
    HANDLE HandleOf(int fd)
    {
        return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    }

    // Goes on after a short write until all bytes are out. A write of zero bytes counts as
    // failure, since the loop would otherwise never end.
    bool WriteWhole(HANDLE file, std::string_view bytes)
    {
        while (!bytes.empty()) {
            DWORD written = 0;
            // WriteFile takes a 32-bit count, so 2.5 GiB go out as pieces of 1, 1 and 0.5 GiB.
            const DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
            if (!::WriteFile(file, bytes.data(), piece, &written, nullptr) || written == 0)
                return false;
            bytes.remove_prefix(written);
        }
        return true;
    }

    // Reads from the current position to the end. An error drops what was read so far, so a caller
    // never takes part of a file for the whole.
    std::optional<std::string> ReadHandle(HANDLE file)
    {
        std::string bytes;
        char buffer[1 << 16];
        for (;;) {
            DWORD got = 0;
            if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr))
                return std::nullopt;
            if (got == 0)
                return bytes;
            bytes.append(buffer, got);
        }
    }

} // namespace

bool AppendFile::open(const std::string& path, bool exclusive)
{
    close();
    win32::Handle file(::CreateFileW(win32::Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid())
        return false;
    // OPEN_ALWAYS tells through the last error whether the file was there. It must be read before
    // the next system call replaces it.
    const bool existed = ::GetLastError() == ERROR_ALREADY_EXISTS;
    OVERLAPPED place {};
    place.OffsetHigh = LockOffsetHigh;
    // A lock held elsewhere makes open() fail at once instead of waiting. Shared holders can
    // coexist; an exclusive one shuts out all others.
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (!::LockFileEx(file.get(), flags, 0, 1, 0, &place))
        return false;
    // Append mode belongs to the descriptor: writes through the C runtime go to the end of the
    // file, wherever the position was.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_APPEND | _O_BINARY);
    if (fd < 0)
        return false;
    file.release(); // the descriptor owns it now
    m_fd = fd;
    m_created = !existed;
    m_path = path;
    return true;
}

bool AppendFile::sync()
{
    // The file's own flush also makes a new file's name durable on NTFS.
    if (!::FlushFileBuffers(HandleOf(m_fd)))
        return false;
    // Cleared only after a flush that worked, so a failed sync() leaves the file marked as new.
    m_created = false;
    return true;
}

// Zero also stands for no open file and for a failed query.
uint64_t AppendFile::size() const
{
    LARGE_INTEGER bytes {};
    return m_fd >= 0 && ::GetFileSizeEx(HandleOf(m_fd), &bytes) ? static_cast<uint64_t>(bytes.QuadPart) : 0;
}

// An empty file counts as ending in a newline, as there is no unfinished line in it.
bool AppendFile::endsWithNewline() const
{
    const uint64_t bytes = size();
    if (bytes == 0)
        return true;
    // The offset is split into halves: for a size of 0x100000005 the last byte is at high 1, low
    // 4.
    OVERLAPPED at {};
    at.Offset = static_cast<DWORD>(bytes - 1);
    at.OffsetHigh = static_cast<DWORD>((bytes - 1) >> 32);
    char last = 0;
    DWORD got = 0;
    return ::ReadFile(HandleOf(m_fd), &last, 1, &got, &at) && got == 1 && last == '\n';
}

void AppendFile::truncate(uint64_t size)
{
    if (m_fd < 0)
        return;
    LARGE_INTEGER at {};
    at.QuadPart = static_cast<LONGLONG>(size);
    const HANDLE file = HandleOf(m_fd);
    // SetEndOfFile cuts at the current position, so it may run only if the move there succeeded.
    if (::SetFilePointerEx(file, at, nullptr, FILE_BEGIN))
        ::SetEndOfFile(file);
}

// An empty file gives an empty string, not nullopt. The sharing flags allow reading while others
// hold the file open for writing.
std::optional<std::string> ReadWholeFile(const std::string& path)
{
    const win32::Handle file(::CreateFileW(win32::Wide(path).c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid())
        return std::nullopt;
    return ReadHandle(file.get());
}

bool RewriteDurably(const std::string& path, std::string_view bytes)
{
    const std::wstring target = win32::Wide(path);
    // The temporary file is in the target's folder and so on its volume; this move does not copy
    // between volumes.
    const std::wstring temp = win32::UnusedNameBeside(target);
    bool ok;
    {
        // CREATE_NEW refuses a name that has been taken meanwhile. The return below then deletes
        // nothing, as that file is not ours.
        const win32::Handle file(::CreateFileW(
            temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid())
            return false;
        // The flush must come before the rename, or a crash could leave the target's name on
        // incomplete content.
        ok = WriteWhole(file.get(), bytes) && ::FlushFileBuffers(file.get());
    }
    if (ok && ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    ::DeleteFileW(temp.c_str());
    return false;
}

bool RenameOver(const std::string& from, const std::string& to)
{
    return ::MoveFileExW(win32::Wide(from).c_str(), win32::Wide(to).c_str(),
               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
        != 0;
}

std::optional<FileIdentity> IdentityOf(const std::string& path)
{
    // The volume's serial number and the file's 64-bit index name one file
    // for as long as it lives, across renames on its volume.
    // Reading attributes is allowed where the file itself may not be read.
    const win32::Handle file(win32::OpenExisting(path, FILE_READ_ATTRIBUTES));
    BY_HANDLE_FILE_INFORMATION info;
    if (!file.valid() || !::GetFileInformationByHandle(file.get(), &info))
        return std::nullopt;
    // The cast comes before the shift because a DWORD has only 32 bits: high 1 and low 2 give
    // 0x100000002.
    return FileIdentity { info.dwVolumeSerialNumber,
        (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow };
}

// Makes missing parents first: for "C:\a\b" with neither there, the recursion stops at the
// existing "C:\", then makes "C:\a" and "C:\a\b".
bool MakeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    const DWORD attributes = ::GetFileAttributesW(win32::Wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const std::string parent = FolderOf(path);
    // A path that is its own parent, or the current folder, ends the recursion.
    if (parent != path && parent != "." && !MakeFolders(parent))
        return false;
    // Another process may have made the folder since the check above, which counts as success.
    return ::CreateDirectoryW(win32::Wide(path).c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
}

} // namespace platform
