#include "platform/Folder.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

// What both systems share of Folder and OpenFolders; opening a folder and
// working in it are each system's own (Folder.cpp).
namespace platform {

Folder::~Folder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Folder::Folder(Folder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_identity(other.m_identity)
    , m_path(std::move(other.m_path))
{
}

Folder& Folder::operator=(Folder&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_identity = other.m_identity;
        m_path = std::move(other.m_path);
    }
    return *this;
}

#ifndef _WIN32
// Windows reads a folder's entries from its listing (win32/Folder.cpp).
std::vector<std::optional<FileIdentity>> Folder::entries(const std::vector<std::string>& names) const
{
    constexpr size_t ShareFrom = 4096; // fewer are read faster than threads start
    constexpr unsigned MaxThreads = 4;
    std::vector<std::optional<FileIdentity>> ids(names.size());
    const auto read = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            ids[i] = entry(names[i]);
    };
    const size_t threads = names.size() < ShareFrom
        ? 1
        : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, MaxThreads);
    const size_t share = (names.size() + threads - 1) / threads;
    std::vector<std::thread> helpers;
    size_t handed = share; // the first share is this thread's
    try {
        for (; handed < names.size(); handed += share)
            helpers.emplace_back(read, handed, std::min(names.size(), handed + share));
    } catch (const std::system_error&) {
        // No more threads: this one reads what was not handed out.
    }
    read(0, std::min(names.size(), share));
    if (handed < names.size())
        read(handed, names.size());
    for (std::thread& helper : helpers)
        helper.join();
    return ids;
}
#endif

const Folder* OpenFolders::get(const std::string& path, const FileIdentity& expected)
{
    auto it = m_open.find(path);
    if (it == m_open.end()) {
        if (m_open.size() >= MaxOpen) {
            m_open.clear();
            m_closedSome = true;
        }
        const bool known = expected.inode != 0;
        Folder folder;
        // A link in the last place fails with ELOOP, or ENOTDIR for O_DIRECTORY.
        if (!folder.open(path) && (errno == ELOOP || errno == ENOTDIR) && (known || !m_closedSome))
            folder.open(path, true);
        if (folder.isOpen() && known && !SameFile(expected, folder.identity()))
            folder = Folder();
        it = m_open.emplace(path, std::move(folder)).first;
    }
    return it->second.isOpen() ? &it->second : nullptr;
}

} // namespace platform
