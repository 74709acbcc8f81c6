#include "platform/IniText.h"

#include <vector>

namespace platform::ini {

namespace {

    bool IsBlank(char c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    }

    // Offsets of the text between the outer blanks of [begin, end).
    std::pair<size_t, size_t> Trimmed(std::string_view text, size_t begin, size_t end)
    {
        while (begin < end && IsBlank(text[begin]))
            ++begin;
        while (end > begin && IsBlank(text[end - 1]))
            --end;
        return { begin, end };
    }

    char FoldAscii(char c)
    {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }

    bool SameName(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (FoldAscii(a[i]) != FoldAscii(b[i]))
                return false;
        return true;
    }

    enum class Kind { Other, Section, Key };

    // One line of the text; offsets are into the whole text.
    struct Line {
        size_t begin = 0;
        size_t end = 0; // before the line end
        size_t next = 0; // after the line end
        Kind kind = Kind::Other;
        std::string_view name; // section or key name, trimmed
        size_t valueBegin = 0;
        size_t valueEnd = 0;
    };

    Line Classify(std::string_view text, size_t begin, size_t end, size_t next)
    {
        Line line;
        line.begin = begin;
        line.end = end;
        line.next = next;
        const auto [first, last] = Trimmed(text, begin, end);
        if (first == last)
            return line;
        const std::string_view body = text.substr(first, last - first);
        if (body.front() == '[') {
            const size_t close = body.find(']');
            if (close != std::string_view::npos) {
                const auto [nameBegin, nameEnd] = Trimmed(text, first + 1, first + close);
                line.kind = Kind::Section;
                line.name = text.substr(nameBegin, nameEnd - nameBegin);
            }
            return line;
        }
        if (body.front() == ';')
            return line;
        const size_t equals = body.find('=');
        if (equals == std::string_view::npos)
            return line;
        const auto [keyBegin, keyEnd] = Trimmed(text, first, first + equals);
        if (keyBegin == keyEnd)
            return line;
        line.kind = Kind::Key;
        line.name = text.substr(keyBegin, keyEnd - keyBegin);
        const auto [valueBegin, valueEnd] = Trimmed(text, first + equals + 1, end);
        line.valueBegin = valueBegin;
        line.valueEnd = valueEnd;
        return line;
    }

    std::vector<Line> SplitLines(std::string_view text)
    {
        std::vector<Line> lines;
        size_t begin = 0;
        while (begin < text.size()) {
            const size_t lf = text.find('\n', begin);
            if (lf == std::string_view::npos) {
                lines.push_back(Classify(text, begin, text.size(), text.size()));
                break;
            }
            const size_t end = lf > begin && text[lf - 1] == '\r' ? lf - 1 : lf;
            lines.push_back(Classify(text, begin, end, lf + 1));
            begin = lf + 1;
        }
        return lines;
    }

    // Where a key stands or would go.
    struct Place {
        const Line* keyLine = nullptr; // the key's line, when it exists
        const Line* lastOfSection = nullptr; // else the line to insert after, when the section exists
    };

    Place Locate(const std::vector<Line>& lines, std::string_view section, std::string_view key)
    {
        Place place;
        bool inSection = false;
        bool firstSection = false; // inside the first section of that name
        for (const Line& line : lines) {
            if (line.kind == Kind::Section) {
                inSection = SameName(line.name, section);
                firstSection = inSection && !place.lastOfSection;
                if (firstSection)
                    place.lastOfSection = &line;
            } else if (line.kind == Kind::Key && inSection) {
                if (SameName(line.name, key)) {
                    place.keyLine = &line;
                    return place;
                }
                if (firstSection)
                    place.lastOfSection = &line;
            }
        }
        return place;
    }

    std::string_view LineEndOf(std::string_view text, const std::vector<Line>& lines)
    {
        if (!lines.empty() && lines.front().end != lines.front().next)
            return text.substr(lines.front().end, lines.front().next - lines.front().end);
        return "\n";
    }

} // namespace

std::optional<std::string_view> FindValue(
    std::string_view text, std::string_view section, std::string_view key)
{
    const std::vector<Line> lines = SplitLines(text);
    const Place place = Locate(lines, section, key);
    if (!place.keyLine)
        return std::nullopt;
    return text.substr(place.keyLine->valueBegin, place.keyLine->valueEnd - place.keyLine->valueBegin);
}

std::string WithValue(
    std::string_view text, std::string_view section, std::string_view key, std::string_view value)
{
    const std::vector<Line> lines = SplitLines(text);
    const Place place = Locate(lines, section, key);
    std::string result;
    result.reserve(text.size() + section.size() + key.size() + value.size() + 8);

    if (place.keyLine) {
        const Line& line = *place.keyLine;
        // An empty value has no bytes of its own: the new one goes right after "=".
        size_t replaceBegin = line.valueBegin;
        size_t replaceEnd = line.valueEnd;
        if (replaceBegin == replaceEnd)
            replaceBegin = replaceEnd = text.find('=', line.begin) + 1;
        result.append(text.substr(0, replaceBegin));
        result.append(value);
        result.append(text.substr(replaceEnd));
        return result;
    }

    const std::string_view lineEnd = LineEndOf(text, lines);
    std::string keyLine;
    const Line* after = place.lastOfSection;
    if (!after)
        keyLine.append("[").append(section).append("]").append(lineEnd);
    keyLine.append(key).append("=").append(value).append(lineEnd);
    if (!after && !lines.empty())
        after = &lines.back();
    const size_t split = after ? after->next : 0;
    result.append(text.substr(0, split));
    if (after && after->end == after->next) // the last line had no line end
        result.append(lineEnd);
    result.append(keyLine);
    result.append(text.substr(split));
    return result;
}

} // namespace platform::ini
