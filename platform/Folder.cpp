/*
 * Opens a folder, records its identity, then looks up and renames entries against the held
 * descriptor, so open must succeed first.
 */
#include "platform/Folder.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool Folder::open(const std::string& path, bool followLink)
{
    *this = Folder();
    // A trailing "/" would have a link in the last place followed.
    std::string name = path.empty() ? "." : path;
    // Stopping at one character keeps "/" itself.
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return false;
    // Stored before the identity is read, so that resetting the Folder on failure closes it.
    m_fd = fd;
    const std::optional<FileIdentity> self = IdentityIn(fd, std::string(), FileSystemOf(fd));
    if (!self) {
        *this = Folder();
        return false;
    }
    m_identity = *self;
    return true;
}

std::optional<FileIdentity> Folder::entry(const std::string& name) const
{
    // An empty name is how open asks IdentityIn about the folder itself, so it is refused as an
    // entry.
    if (m_fd < 0 || name.empty())
        return std::nullopt;
    return IdentityIn(m_fd, name, m_identity.fileSystem);
}

MoveResult Folder::rename(const std::string& from, const std::string& to) const
{
    if (m_fd < 0)
        return MoveResult::TargetFolderMissing;
    return RenameInFolder(m_fd, from, to);
}

} // namespace platform
