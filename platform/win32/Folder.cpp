#include "platform/Folder.h"

#include "platform/win32/Handle.h"
#include "platform/win32/Identity.h"
#include "platform/win32/WideText.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>

namespace platform {

namespace {

    bool IsSeparator(char c)
    {
        return c == '\\' || c == '/';
    }

} // namespace

bool Folder::open(const std::string& path, bool followLink)
{
    *this = Folder();
    // A trailing separator is dropped, but a drive's root ("C:\") keeps its own.
    std::string name = path.empty() ? "." : path;
    while (name.size() > 1 && IsSeparator(name.back()) && !(name.size() == 3 && name[1] == ':'))
        name.pop_back();
    // Every kind of sharing: the folder held here never stands in the way of
    // a rename of the folder itself in the same batch.
    win32::Handle folder(::CreateFileW(win32::Wide(name).c_str(), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!folder.valid() || !::GetFileInformationByHandle(folder.get(), &info)) {
        errno = ENOENT;
        return false;
    }
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = ENOTDIR;
        return false;
    }
    if (!followLink && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        errno = ELOOP; // a link or junction in the folder's place, as POSIX tells it
        return false;
    }
    const std::optional<FileIdentity> self = win32::IdentityOfHandle(folder.get());
    const int fd = self ? ::_open_osfhandle(reinterpret_cast<intptr_t>(folder.get()), _O_RDONLY) : -1;
    if (fd < 0)
        return false;
    folder.release(); // the descriptor owns it now
    m_fd = fd;
    m_identity = *self;
    m_path = name;
    return true;
}

std::optional<FileIdentity> Folder::entry(const std::string& name) const
{
    if (m_fd < 0 || name.empty())
        return std::nullopt;
    return win32::IdentityAt(win32::PathInFolder(m_path, name));
}

MoveResult Folder::rename(const std::string& from, const std::string& to) const
{
    if (m_fd < 0)
        return MoveResult::TargetFolderMissing;
    return MoveNoReplace(win32::PathInFolder(m_path, from), win32::PathInFolder(m_path, to));
}

} // namespace platform
