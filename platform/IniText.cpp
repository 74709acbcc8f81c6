#include "platform/IniText.h"

#include <algorithm>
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

    // Calls `visit` with each line in turn until it returns false. While
    // `keysWanted` says no, only section lines are looked at closely: the
    // others are skipped at their first byte.
    template <typename Visit, typename KeysWanted>
    void ForEachLine(std::string_view text, Visit visit, KeysWanted keysWanted)
    {
        size_t begin = 0;
        while (begin < text.size()) {
            size_t lf = text.find('\n', begin);
            if (lf == std::string_view::npos)
                lf = text.size();
            if (!keysWanted()) {
                size_t first = begin;
                while (first < lf && IsBlank(text[first]))
                    ++first;
                if (first == lf || text[first] != '[') {
                    begin = lf + 1;
                    continue;
                }
            }
            if (lf == text.size()) {
                visit(Classify(text, begin, text.size(), text.size()));
                return;
            }
            const size_t end = lf > begin && text[lf - 1] == '\r' ? lf - 1 : lf;
            if (!visit(Classify(text, begin, end, lf + 1)))
                return;
            begin = lf + 1;
        }
    }

    // The line end of the text's first line; LF when it has none.
    std::string_view LineEndOf(std::string_view text)
    {
        const size_t lf = text.find('\n');
        if (lf == std::string_view::npos)
            return "\n";
        return lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
    }

    // Where one setting goes: the value bytes of its key's line, or the
    // place after the last key line of its section's first appearance.
    struct Target {
        Setting setting;
        bool found = false; // the key's line exists
        size_t replaceBegin = 0, replaceEnd = 0;
        bool sectionSeen = false;
        size_t insertAt = 0; // after this line, when the key is missing
        bool insertAfterUnended = false; // that line is the last and has no line end
    };

    Target TargetOf(const Setting& setting)
    {
        Target target;
        target.setting = setting;
        return target;
    }

    // The settings with one entry per key (names matched as the file
    // matches them): the first one's place, the last one's value.
    std::vector<Target> Distinct(const std::vector<Setting>& settings)
    {
        std::vector<Target> targets;
        for (const Setting& setting : settings) {
            const auto same = std::find_if(targets.begin(), targets.end(), [&](const Target& t) {
                return SameName(t.setting.section, setting.section) && SameName(t.setting.key, setting.key);
            });
            if (same != targets.end())
                same->setting.value = setting.value;
            else
                targets.push_back(TargetOf(setting));
        }
        return targets;
    }

    // One pass over the lines finds every target's place.
    void Locate(std::string_view text, std::vector<Target>& targets)
    {
        std::vector<Target*> inSection; // the targets of the section being read
        std::vector<bool> firstSection; // whether that is their section's first appearance
        size_t unfound = targets.size();
        ForEachLine(text, [&](const Line& line) {
            if (line.kind == Kind::Section) {
                inSection.clear();
                firstSection.clear();
                for (Target& t : targets) {
                    if (!t.found && SameName(line.name, t.setting.section)) {
                        inSection.push_back(&t);
                        firstSection.push_back(!t.sectionSeen);
                        if (!t.sectionSeen) {
                            t.sectionSeen = true;
                            t.insertAt = line.next;
                            t.insertAfterUnended = line.end == line.next;
                        }
                    }
                }
            } else if (line.kind == Kind::Key) {
                for (size_t i = 0; i < inSection.size(); ++i) {
                    Target& t = *inSection[i];
                    if (t.found)
                        continue;
                    if (SameName(line.name, t.setting.key)) {
                        t.found = true;
                        // An empty value has no bytes of its own: the new one goes right after "=".
                        t.replaceBegin = line.valueBegin;
                        t.replaceEnd = line.valueEnd;
                        if (t.replaceBegin == t.replaceEnd)
                            t.replaceBegin = t.replaceEnd = text.find('=', line.begin) + 1;
                        --unfound;
                    } else if (firstSection[i]) {
                        t.insertAt = line.next;
                        t.insertAfterUnended = line.end == line.next;
                    }
                }
            }
            return unfound > 0;
        }, [&] { return !inSection.empty(); });
    }

} // namespace

std::vector<size_t> SectionStarts(std::string_view text)
{
    std::vector<size_t> starts;
    size_t at = 0;
    while ((at = text.find('[', at)) != std::string_view::npos) {
        size_t begin = at;
        while (begin > 0 && IsBlank(text[begin - 1]))
            --begin;
        const size_t lf = text.find('\n', at);
        if (begin == 0 || text[begin - 1] == '\n') {
            // A CR before the LF is a blank, which Classify trims.
            const size_t end = lf == std::string_view::npos ? text.size() : lf;
            if (Classify(text, begin, end, end).kind == Kind::Section)
                starts.push_back(begin);
        }
        if (lf == std::string_view::npos)
            break;
        at = lf + 1;
    }
    return starts;
}

std::optional<std::string_view> FindValue(std::string_view text, const std::vector<size_t>& sectionStarts,
    std::string_view section, std::string_view key)
{
    for (size_t i = 0; i < sectionStarts.size(); ++i) {
        const size_t begin = sectionStarts[i];
        const size_t end = i + 1 < sectionStarts.size() ? sectionStarts[i + 1] : text.size();
        const std::string_view part = text.substr(begin, end - begin);
        const size_t lf = part.find('\n');
        const Line header = Classify(part, 0, lf == std::string_view::npos ? part.size() : lf, part.size());
        if (!SameName(header.name, section))
            continue;
        if (const std::optional<std::string_view> value = FindValue(part, section, key))
            return value;
    }
    return std::nullopt;
}

std::optional<std::string_view> FindValue(
    std::string_view text, std::string_view section, std::string_view key)
{
    std::vector<Target> targets { TargetOf(Setting { section, key, {} }) };
    Locate(text, targets);
    if (!targets[0].found)
        return std::nullopt;
    return text.substr(targets[0].replaceBegin, targets[0].replaceEnd - targets[0].replaceBegin);
}

std::string WithValue(
    std::string_view text, std::string_view section, std::string_view key, std::string_view value)
{
    return WithValues(text, { Setting { section, key, value } });
}

std::string WithValues(std::string_view text, const std::vector<Setting>& settings)
{
    std::vector<Target> targets = Distinct(settings);
    Locate(text, targets);
    const std::string_view lineEnd = LineEndOf(text);

    // The changes in the order of their places: a value's bytes, new keys
    // after a section's last key line, and new sections at the end (after
    // the new keys of a section that ends the text).
    struct Change {
        size_t at, end;
        int rank; // at one place: values, then keys, then new sections
        size_t order;
        const Target* target;
    };
    std::vector<Change> changes;
    std::vector<const Target*> newSections; // each section's first target
    size_t growth = 0;
    for (size_t i = 0; i < targets.size(); ++i) {
        const Target& t = targets[i];
        growth += t.setting.section.size() + t.setting.key.size() + t.setting.value.size() + 8;
        if (t.found)
            changes.push_back({ t.replaceBegin, t.replaceEnd, 0, i, &t });
        else if (t.sectionSeen)
            changes.push_back({ t.insertAt, t.insertAt, 1, i, &t });
        else if (std::none_of(newSections.begin(), newSections.end(),
                     [&](const Target* s) { return SameName(s->setting.section, t.setting.section); }))
            newSections.push_back(&t);
    }
    for (size_t i = 0; i < newSections.size(); ++i)
        changes.push_back({ text.size(), text.size(), 2, i, newSections[i] });
    std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
        return a.at != b.at ? a.at < b.at : a.rank != b.rank ? a.rank < b.rank : a.order < b.order;
    });

    std::string result;
    result.reserve(text.size() + growth + lineEnd.size());
    size_t copied = 0;
    bool unendedFixed = false;
    const auto endLastLine = [&](bool unended) {
        // The last line had no line end: it gets one before anything follows it.
        if (unended && !unendedFixed) {
            result.append(lineEnd);
            unendedFixed = true;
        }
    };
    const auto keyLine
        = [&](const Setting& s) { result.append(s.key).append("=").append(s.value).append(lineEnd); };
    for (const Change& change : changes) {
        result.append(text.substr(copied, change.at - copied));
        copied = change.end;
        const Setting& s = change.target->setting;
        if (change.rank == 0) {
            result.append(s.value);
        } else if (change.rank == 1) {
            endLastLine(change.target->insertAfterUnended);
            keyLine(s);
        } else {
            endLastLine(!text.empty() && text.back() != '\n');
            result.append("[").append(s.section).append("]").append(lineEnd);
            for (const Target& t : targets)
                if (!t.found && !t.sectionSeen && SameName(t.setting.section, s.section))
                    keyLine(t.setting);
        }
    }
    result.append(text.substr(copied));
    return result;
}

} // namespace platform::ini
