#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text of an INI profile file, read and edited by key. Pure functions on
// bytes; IniFile puts them on disk.
//
// A line whose first non-blank byte is "[" and that holds a "]" opens the
// section named by the trimmed text between them. Inside a section, a line
// that holds "=" and does not start with ";" is a key line: the trimmed text
// before the first "=" is the key, the trimmed text after it the value.
// Section and key names match without regard to ASCII letter case; the first
// matching key line wins, also across repeated sections. Blanks are space,
// tab, CR, VT and FF. Lines end with LF or CRLF; every other line, and every
// line before the first section, is kept as it is.
namespace platform::ini {

// The trimmed value of the key, or nothing when the section or the key is
// missing. A key with nothing after "=" gives the empty text.
std::optional<std::string_view> FindValue(
    std::string_view text, std::string_view section, std::string_view key);

// Where the text's section lines begin, in order: an index that lets a
// lookup skip every section of another name.
std::vector<size_t> SectionStarts(std::string_view text);

// FindValue through the text's SectionStarts: the same answer, looking only
// at the sections of that name.
std::optional<std::string_view> FindValue(std::string_view text, const std::vector<size_t>& sectionStarts,
    std::string_view section, std::string_view key);

// The text with the key set to the value. Only the value bytes of the key's
// line change; a new key goes after the last key line of its section (right
// after the header when it has none), a new section at the end of the text.
// New lines take the line end of the text's first line (LF when it has none).
// The value must not hold a line break.
std::string WithValue(
    std::string_view text, std::string_view section, std::string_view key, std::string_view value);

// One key to set: its section, its name and its new value.
struct Setting {
    std::string_view section, key, value;
};

// The text with every setting applied, as WithValue applied to each in turn
// would leave it, in one pass over the text. A key set twice takes the later
// value.
std::string WithValues(std::string_view text, const std::vector<Setting>& settings);

} // namespace platform::ini
