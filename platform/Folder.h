#pragma once

#include "platform/FileIdentity.h"
#include "platform/Move.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// A folder opened once and then worked in through its descriptor, so that
// renames stay in that folder even when its path is given to another folder
// or a link meanwhile. The folder's own name is never followed as a link.
// Windows has no rename relative to an open folder: there the folder is
// opened once, its identity checked, and its entries renamed by full path.
class Folder {
public:
    Folder() = default;
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;

    // Opens the folder at `path` ("" is the current folder); false when it
    // is not a folder, a link in its place included unless `followLink`.
    bool open(const std::string& path, bool followLink = false);
    bool isOpen() const { return m_fd >= 0; }
    // The folder's own identity, with its file system's.
    const FileIdentity& identity() const { return m_identity; }

    // The identity of the entry `name`, as IdentityIn gives it.
    std::optional<FileIdentity> entry(const std::string& name) const;
    // The identities of the entries `names`, in their order. A long list is
    // read from the folder's listing on Windows; on Linux it is shared among
    // a few threads, each status call waiting on its own.
    std::vector<std::optional<FileIdentity>> entries(const std::vector<std::string>& names) const;
    // Renames the entry `from` to `to` here, never replacing.
    MoveResult rename(const std::string& from, const std::string& to) const;

private:
    int m_fd = -1;
    FileIdentity m_identity;
    std::string m_path; // Windows: its renames go by full path
};

// Folders opened by path, each once, a bounded number at a time (those of
// a long list are closed to make room and opened again when asked for).
class OpenFolders {
public:
    // The folder at `path`, opened the first time it is asked for; nullptr
    // when it cannot be opened or, `expected` being known (an inode), is not
    // that folder (SameFile). A path whose last part is a link (a folder
    // the user reached through one) is followed only where that cannot send
    // a rename elsewhere: the first time it is asked for, before any rename
    // through it, or when `expected` confirms the folder it leads to.
    const Folder* get(const std::string& path, const FileIdentity& expected = {});

private:
    static constexpr size_t MaxOpen = 256;
    std::unordered_map<std::string, Folder> m_open; // closed Folders for those that failed
    bool m_closedSome = false; // folders were closed to make room: a path may have been used
};

} // namespace platform
