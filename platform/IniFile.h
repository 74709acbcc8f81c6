#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The largest settings file read: a larger one is neither read nor written.
constexpr size_t MaxIniFileBytes = size_t(16) << 20;

// An INI profile file on disk, read and written by key (see IniText.h for
// how its lines are read). The file is read once, when the object is made,
// through one non-blocking descriptor: a FIFO, a device or a folder in its
// place reads as unreadable, and one over the size limit is not read at
// all. Keys are then set in memory and written together by one replace of
// the whole file. Bytes are bytes: names and values in any encoding pass
// through unchanged.
class IniFile {
public:
    enum class State {
        Read,
        Missing, // no file yet: every key reads as missing
        TooLarge, // over the limit: every key reads as missing, nothing is written
        Unreadable, // no regular file, or its read failed: the same
    };

    // Which version of the file was read or written: its identity, size and
    // last-write time by the status of the descriptor (handle) it was read
    // or written through.
    struct Stamp {
        uint64_t device = 0, file = 0, size = 0;
        int64_t seconds = 0, nanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    // What the file held when it was last read or written.
    struct Contents {
        State state = State::Unreadable;
        std::string text; // the file's bytes when Read
        Stamp stamp; // for Read and TooLarge
    };

    explicit IniFile(std::string path, size_t maxBytes = MaxIniFileBytes);

    const std::string& path() const { return m_path; }
    State state() const { return m_file.state; }

    // The key's value, trimmed of blanks and cut to its first 1023 bytes; the
    // default when the file, the section or the key is missing. A present key
    // with an empty value gives the empty text. Reading never creates the
    // file. Reads see the file as read or as last written by commit.
    std::string readString(
        const std::string& section, const std::string& key, const std::string& defaultValue) const;

    // Whether the file holds the key in the section, whatever its value.
    bool hasKey(const std::string& section, const std::string& key) const;

    // The key's value as a whole decimal integer (platform::ParseInt32); the
    // default when it is missing, empty or no such integer.
    int32_t readInteger(const std::string& section, const std::string& key, int32_t defaultValue) const;

    // Sets a key for the next commit. Line breaks in the value are written
    // as blanks, since a value is one line.
    void set(const std::string& section, const std::string& key, const std::string& value);

    // Writes every key set since the last commit, keeping every other byte
    // of the file: one new file beside the old one, flushed, given its
    // permissions (and owner when allowed), renamed over it, and the folder
    // flushed. A link is followed, so the file it names is the one replaced;
    // the first commit creates the file (0644 less the umask). A file that
    // changed since it was read is read again first. False, with the file
    // untouched, when the file or its folder is read-only (no write
    // permission bit at all, which holds for every user, root included),
    // when the file cannot be read or is too large, or when any step of the
    // write fails. Either way the keys set are then forgotten.
    bool commit();

    // set and commit for one key.
    bool writeString(const std::string& section, const std::string& key, const std::string& value);

private:
    struct Pending {
        std::string section, key, value;
    };

    std::string m_path;
    size_t m_maxBytes;
    Contents m_file;
    std::vector<size_t> m_sections; // ini::SectionStarts of m_file.text
    std::vector<Pending> m_pending;
};

} // namespace platform
