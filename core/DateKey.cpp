/*
 * Turns the fixed-column time text of a file into a date key, whose text order is date order for
 * four-digit years, and reads such keys back. ReadDateKey fetches the last-write time and hands
 * its text to MakeDateKey. In the other direction ParseDateKey builds on DateKeyDigits, which
 * checks the form before any field is cut out.
 */
#include "core/DateKey.h"

#include "platform/FileTime.h"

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
        // substr throws when it starts past the end, so a text too short for this part yields an
        // empty one instead.
        if (first > text.size())
            return {};
        return text.substr(first - 1, last - first + 1);
    }

} // namespace

std::string MakeDateKey(std::string_view timeText)
{
    // "Tue Mar 05 14:07:09 2024" gives "2024", "/", "03/" and "05 14:07:09", together 2024/03/05
    // 14:07:09.
    std::string key;
    key.reserve(19);
    key += Characters(timeText, 21, 24);
    key += '/';
    // The month texts differ from one another, so at most one matches; the
    // bytes are compared directly (this runs once for every file loaded).
    const std::string_view month = Characters(timeText, 5, 7);
    // Without a matching month the key comes out three characters short, and DateKeyDigits then
    // refuses it by its length.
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

std::optional<uint64_t> DateKeyDigits(std::string_view key)
{
    static constexpr std::string_view Form = "0000/00/00 00:00:00";
    if (key.size() != Form.size())
        return std::nullopt;
    uint64_t number = 0;
    for (size_t i = 0; i < Form.size(); ++i) {
        if (Form[i] != '0') {
            if (key[i] != Form[i])
                return std::nullopt;
        } else if (key[i] < '0' || key[i] > '9') {
            return std::nullopt;
        } else {
            number = number * 10 + static_cast<uint64_t>(key[i] - '0');
        }
    }
    return number;
}

std::optional<platform::CivilTime> ParseDateKey(std::string_view key)
{
    const std::optional<uint64_t> digits = DateKeyDigits(key);
    if (!digits)
        return std::nullopt;
    // Two digits a field from the right, the year's four last.
    const auto field = [&](int fromRight) { return static_cast<int>(*digits / fromRight % 100); };
    // For 20240305140709 the year is the quotient 2024, and the month is 202403 % 100 = 3.
    const platform::CivilTime time { static_cast<int>(*digits / 10000000000ULL), field(100000000),
        field(1000000), field(10000), field(100), field(1) };
    // The digit check lets 2023/02/30 through; such a day is turned down here.
    if (!platform::IsValid(time))
        return std::nullopt;
    return time;
}

} // namespace core
