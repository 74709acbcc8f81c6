#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A file that is only ever appended to, such as a journal, held open while
// a piece of work is recorded in it. Several processes may append at once:
// each holds the file with a shared lock while it works in it, and a process
// that wants to read or rewrite it alone asks for the exclusive lock.
class AppendFile {
public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Opens (creating, mode 0600) the file at `path` for appending and takes
    // the shared lock, or the exclusive one without waiting. False when the
    // file cannot be opened or, for `exclusive`, another process holds it.
    bool open(const std::string& path, bool exclusive = false);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    const std::string& path() const { return m_path; }

    // Appends all of `bytes` in one sequential write; with `flush`, waits
    // until they are on the disk (and the file's name with them, the first
    // time). False on any failure.
    bool append(std::string_view bytes, bool flush);
    // The file's size now, or 0.
    uint64_t size() const;
    // Whether the file is empty or its last byte is a newline.
    bool endsWithNewline() const;
    // Cuts the file back to `size` bytes (an append that failed half-way).
    void truncate(uint64_t size);

private:
    // Waits until what was appended is on the disk (the system's own call).
    bool sync();

    int m_fd = -1;
    bool m_created = false;
    std::string m_path;
};

// The whole content of a file; empty when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Replaces the file at `path` with `bytes` so that it is whole at every
// moment: a temporary file beside it, flushed, renamed over it, and the
// folder flushed. False (the old file untouched) on any failure.
bool RewriteDurably(const std::string& path, std::string_view bytes);

// Renames `from` to `to`, replacing `to`: for a program's own files only.
bool RenameOver(const std::string& from, const std::string& to);

// Which file a name stands for: its device and inode, as lstat gives them
// (on Windows the volume's serial number and the 64-bit file index).
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of whatever has the name `path` now (a link is not followed).
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Creates a folder and its missing parents (mode 0700 for new ones).
bool MakeFolders(const std::string& path);

} // namespace platform
