#include "DateKey.h"

#include "FileTime.h"

#include <array>

namespace core {

namespace {

    struct MonthEntry {
        std::string_view text;
        std::string_view appended;
    };

    constexpr std::array<MonthEntry, 12> MonthTable { {
        { "Jan", "01/" },
        { "Feb", "02/" },
        { "Mar", "03/" },
        { "Apr", "04/" },
        { "May", "05/" },
        { "Jun", "06/" },
        { "Jul", "07/" },
        { "Aug", "08/" },
        { "Sep", "09/" },
        { "Oct", "10/" },
        { "Nov", "11/" },
        { "Dec", "12/" },
    } };

    // Characters `first` to `last` (counted from 1), cut short where the text is.
    std::string_view Characters(std::string_view text, size_t first, size_t last)
    {
        if (first > text.size())
            return {};
        return text.substr(first - 1, last - first + 1);
    }

} // namespace

std::string MakeDateKey(std::string_view timeText)
{
    std::string key;
    key.reserve(19);
    key += Characters(timeText, 21, 24);
    key += '/';
    // The month texts differ from one another, so at most one matches; the
    // bytes are compared directly (this runs once for every file loaded).
    const std::string_view month = Characters(timeText, 5, 7);
    if (month.size() == 3)
        for (const MonthEntry& entry : MonthTable)
            if (month[0] == entry.text[0] && month[1] == entry.text[1] && month[2] == entry.text[2]) {
                key += entry.appended;
                break;
            }
    key += Characters(timeText, 9, 19);
    return key;
}

std::string ReadDateKey(const std::string& path)
{
    return MakeDateKey(platform::LocalTimeText(platform::LastWriteTime(path)).view());
}

std::optional<platform::CivilTime> ParseDateKey(std::string_view key)
{
    static constexpr std::string_view Pattern = "dddd/dd/dd dd:dd:dd";
    if (key.size() != Pattern.size())
        return std::nullopt;
    for (size_t i = 0; i < key.size(); ++i)
        if (Pattern[i] == 'd' ? key[i] < '0' || key[i] > '9' : key[i] != Pattern[i])
            return std::nullopt;
    auto number = [&](size_t at, size_t count) {
        int value = 0;
        for (size_t i = at; i < at + count; ++i)
            value = value * 10 + (key[i] - '0');
        return value;
    };
    const platform::CivilTime time { number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2),
        number(17, 2) };
    if (!platform::IsValid(time))
        return std::nullopt;
    return time;
}

} // namespace core
