#include "platform/Folder.h"

#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace platform {

Folder::~Folder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Folder::Folder(Folder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_identity(other.m_identity)
{
}

Folder& Folder::operator=(Folder&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_identity = other.m_identity;
    }
    return *this;
}

bool Folder::open(const std::string& path)
{
    *this = Folder();
    const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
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

const Folder* OpenFolders::get(const std::string& path, const FileIdentity& expected)
{
    auto it = m_open.find(path);
    if (it == m_open.end()) {
        if (m_open.size() >= MaxOpen)
            m_open.clear();
        Folder folder;
        if (folder.open(path) && expected.inode != 0 && !SameFile(expected, folder.identity()))
            folder = Folder();
        it = m_open.emplace(path, std::move(folder)).first;
    }
    return it->second.isOpen() ? &it->second : nullptr;
}

} // namespace platform
