#pragma once

// The promise of IniFile::writeString, checked on any file: the key reads
// back as written, other keys read as before, and every line but the key's
// own survives byte for byte (a new key line, and a header for a new
// section, may be added). Shared by the fuzz target and the regression test.

#include "platform/IniFile.h"
#include "platform/IniText.h"

#include <fstream>
#include <string>
#include <vector>

namespace initest {

struct Key {
    const char* section;
    const char* key;
};

inline constexpr Key CheckedKeys[] = {
    { "LOCATE", "MAINX" },
    { "dir", "1" },
    { "SCALE", "Scale" },
    { "new section", "k" },
};

inline constexpr const char* CheckedValues[] = { "1", "", "D:\\a\\,ねこ", "\x95\x5c,\x83\x5c" };

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t lf = text.find('\n', begin);
        lf = lf == std::string::npos ? text.size() : lf + 1;
        lines.push_back(text.substr(begin, lf - begin));
        begin = lf;
    }
    return lines;
}

inline char Fold(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    return true;
}

inline std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\v\f\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Whether a line of the new file is an old line; the old file's last line,
// when it had no line end, may have gained one.
inline bool Survived(const std::string& old, const std::string& now, bool oldIsUnendedLast)
{
    if (old == now)
        return true;
    return oldIsUnendedLast && now.compare(0, old.size(), old) == 0
        && (now.substr(old.size()) == "\n" || now.substr(old.size()) == "\r\n");
}

// Writes the content to path, sets one of the checked keys (chosen by
// `choice`) and returns what broke, or the empty text.
inline std::string CheckWrite(const std::string& path, const std::string& content, unsigned choice)
{
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }
    const size_t keyCount = std::size(CheckedKeys);
    const Key written = CheckedKeys[choice % keyCount];
    const std::string value = CheckedValues[(choice / keyCount) % std::size(CheckedValues)];

    platform::IniFile file(path);
    std::vector<std::string> before;
    for (const Key& k : CheckedKeys) {
        before.push_back(file.readString(k.section, k.key, "<missing>"));
        // The file's lookup by its section index finds what a scan of the text finds.
        const std::optional<std::string_view> scanned = platform::ini::FindValue(content, k.section, k.key);
        if (before.back() != (scanned ? std::string(scanned->substr(0, 1023)) : "<missing>"))
            return std::string("key ") + k.key + " reads '" + before.back() + "' from the file, '"
                + std::string(scanned.value_or("<missing>")) + "' from its text";
    }
    if (!file.writeString(written.section, written.key, value))
        return "the write failed";
    for (size_t i = 0; i < keyCount; ++i) {
        const std::string now = file.readString(CheckedKeys[i].section, CheckedKeys[i].key, "<missing>");
        const std::string expected = &CheckedKeys[i] == &CheckedKeys[choice % keyCount] ? value : before[i];
        if (now != expected)
            return std::string("key ") + CheckedKeys[i].key + " reads '" + now + "', expected '" + expected
                + "'";
    }

    std::ifstream in(path, std::ios::binary);
    const std::vector<std::string> old = Lines(content);
    const std::vector<std::string> now = Lines(std::string(std::istreambuf_iterator<char>(in), {}));
    const bool unended = !content.empty() && content.back() != '\n';
    size_t prefix = 0;
    while (prefix < old.size() && prefix < now.size()
        && Survived(old[prefix], now[prefix], unended && prefix + 1 == old.size()))
        ++prefix;
    size_t suffix = 0;
    while (prefix + suffix < old.size() && prefix + suffix < now.size()
        && old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    const size_t oldChanged = old.size() - prefix - suffix;
    const size_t nowChanged = now.size() - prefix - suffix;
    if (oldChanged > 1 || nowChanged > 2 || nowChanged < oldChanged)
        return "lines other than the key's own changed near line " + std::to_string(prefix + 1);
    if (oldChanged == 1) {
        const std::string& line = old[prefix];
        const size_t equals = line.find('=');
        if (nowChanged != 1 || equals == std::string::npos
            || !SameName(Trim(line.substr(0, equals)), written.key))
            return "line " + std::to_string(prefix + 1) + " changed but is not the key's line";
    }
    if (nowChanged == 2 && Trim(now[prefix]) != std::string("[") + written.section + "]")
        return "an added line is neither the key nor its section";
    return std::string();
}

} // namespace initest
