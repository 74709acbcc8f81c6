#pragma once

#include <cstdint>
#include <string>

namespace platform {

// An INI profile file on disk, read and written by key (see IniText.h for
// how its lines are read). Nothing is cached: every read opens and reads the
// file afresh, every write re-reads it and leaves a whole new file, so each
// write is on disk before the next one starts. Bytes are bytes: names and
// values in any encoding pass through unchanged.
class IniFile {
public:
    explicit IniFile(std::string path);

    const std::string& path() const { return m_path; }

    // The key's value, trimmed of blanks and cut to its first 1023 bytes; the
    // default when the file, the section or the key is missing. A present key
    // with an empty value gives the empty text. Reading never creates the file.
    std::string readString(
        const std::string& section, const std::string& key, const std::string& defaultValue) const;

    // Whether the file holds the key in the section, whatever its value.
    bool hasKey(const std::string& section, const std::string& key) const;

    // The key's value as a whole decimal integer (platform::ParseInt32); the
    // default when it is missing, empty or no such integer.
    int32_t readInteger(const std::string& section, const std::string& key, int32_t defaultValue) const;

    // Sets the key, keeping every other byte of the file. The new file is
    // written beside the old one, flushed, given its permissions (and owner
    // when allowed) and renamed over it; the first write creates the file
    // (0644 less the umask). Line breaks in the value are written as blanks,
    // since a value is one line. False, with the file untouched, when the
    // file or its folder is read-only (no write permission bit at all, which
    // holds for every user, root included), when the file cannot be read, or
    // when any step of the write fails.
    bool writeString(const std::string& section, const std::string& key, const std::string& value);

private:
    std::string m_path;
};

} // namespace platform
