#include "platform/Folder.h"

#include "platform/win32/FileTimes.h"
#include "platform/win32/Handle.h"
#include "platform/win32/Identity.h"
#include "platform/win32/WideText.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

    bool IsSeparator(char c)
    {
        return c == '\\' || c == '/';
    }

    // From this many names on, the folder's listing is read: one listing
    // carries every entry's file index, size and last write, where opening
    // each name costs an open, a query and a close (under Wine each a round
    // trip to its server).
    constexpr size_t ListFrom = 32;
    // A listing is given up once it has read this many entries for each name
    // asked for: a few names in a huge folder are opened one by one.
    constexpr size_t EntriesPerName = 16;

    // Fills ids[i] and found[i] for every names[i] that the listing of the
    // folder at `path` (which must still be the folder `self`) holds under
    // exactly that name. Names it does not find are left to the caller.
    void ReadFromListing(const std::string& path, const FileIdentity& self, const std::vector<std::string>& names,
        std::vector<std::optional<FileIdentity>>& ids, std::vector<bool>& found)
    {
        const win32::Handle folder(win32::OpenExisting(path, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES));
        const std::optional<FileIdentity> now = folder.valid() ? win32::IdentityOfHandle(folder.get()) : std::nullopt;
        if (!now || !(*now == self))
            return;
        std::unordered_map<std::wstring, std::vector<size_t>> wanted;
        wanted.reserve(names.size());
        for (size_t i = 0; i < names.size(); ++i)
            wanted[win32::Wide(names[i])].push_back(i);
        const size_t most = names.size() * EntriesPerName;
        std::vector<char> buffer(64 << 10);
        size_t seen = 0;
        for (bool first = true;; first = false) {
            if (!::GetFileInformationByHandleEx(folder.get(),
                    first ? FileIdBothDirectoryRestartInfo : FileIdBothDirectoryInfo, buffer.data(),
                    static_cast<DWORD>(buffer.size())))
                return; // ERROR_NO_MORE_FILES at the end
            for (size_t at = 0;;) {
                const auto& entry = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer.data() + at);
                if (++seen > most)
                    return;
                const auto it
                    = wanted.find(std::wstring(entry.FileName, entry.FileNameLength / sizeof(wchar_t)));
                if (it != wanted.end()) {
                    FileIdentity id;
                    // As IdentityOfHandle gives it: the entries are on the folder's volume.
                    id.device = self.device;
                    id.fileSystem = self.fileSystem;
                    id.inode = static_cast<uint64_t>(entry.FileId.QuadPart);
                    id.size = static_cast<uint64_t>(entry.EndOfFile.QuadPart);
                    id.change = win32::UnixNanoseconds(entry.LastWriteTime.QuadPart);
                    for (const size_t i : it->second) {
                        ids[i] = id;
                        found[i] = true;
                    }
                }
                if (entry.NextEntryOffset == 0)
                    break;
                at += entry.NextEntryOffset;
            }
        }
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

std::vector<std::optional<FileIdentity>> Folder::entries(const std::vector<std::string>& names) const
{
    std::vector<std::optional<FileIdentity>> ids(names.size());
    std::vector<bool> found(names.size(), false);
    if (m_fd >= 0 && names.size() >= ListFrom)
        ReadFromListing(m_path, m_identity, names, ids, found);
    // A name in another letter case, an entry that is not there, a listing
    // given up: each by its own name.
    for (size_t i = 0; i < names.size(); ++i)
        if (!found[i])
            ids[i] = entry(names[i]);
    return ids;
}

MoveResult Folder::rename(const std::string& from, const std::string& to) const
{
    if (m_fd < 0)
        return MoveResult::TargetFolderMissing;
    return MoveNoReplace(win32::PathInFolder(m_path, from), win32::PathInFolder(m_path, to));
}

} // namespace platform
