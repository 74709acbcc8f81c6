/*
 * Turns the date, sub-second and offset texts of a picture into one UTC instant. ShootingInstant
 * trims each text, and the date must parse before the other two count. A well-formed offset leads
 * to plain calendar arithmetic; without one the C library places the time, so the result then
 * depends on the process's time zone. The parsers work on views of the caller's text and report
 * bad input as an empty optional, or as -1 from the digit reader.
 */
#include "platform/ExifTime.h"

#include <ctime>

namespace platform {

namespace {

    // Strips blanks and NULs at the end but only blanks at the front. A text of nothing but
    // padding comes out empty, which each parser refuses.
    std::string_view Trimmed(std::string_view text)
    {
        while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
            text.remove_suffix(1);
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        return text;
    }

    bool IsDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    // The decimal number of `count` digits at `at`, or -1 when one is not a digit.
    int Number(std::string_view text, size_t at, size_t count)
    {
        int value = 0;
        // The caller must have checked the length, since the index is not tested here. The parsers
        // ask for four digits at most, so the value cannot overflow.
        for (size_t i = at; i < at + count; ++i) {
            if (!IsDigit(text[i]))
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    }

    // Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
    int64_t DaysFromCivil(int64_t year, int month, int day)
    {
        // Years are counted from March, which puts the leap day last: January and February belong
        // to the year before. 1970-01-01 becomes year 1969, era 4, year 369 of the era and day 306
        // of the year; that is day 135080 of the era, and 4 * 146097 + 135080 - 719468 = 0.
        year -= month <= 2;
        const int64_t era = (year >= 0 ? year : year - 399) / 400;
        const int64_t yearOfEra = year - era * 400;
        const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
        const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
        return era * 146097 + dayOfEra - 719468;
    }

    std::optional<CivilTime> ParseDateTime(std::string_view text)
    {
        // "YYYY:MM:DD hh:mm:ss"; some writers use "-" in the date or a "T" between.
        if (text.size() != 19)
            return std::nullopt;
        // The length test above makes these fixed positions readable. Both date marks must be the
        // same, so "2024:05-01" is refused.
        const bool dateMarks = (text[4] == ':' && text[7] == ':') || (text[4] == '-' && text[7] == '-');
        if (!dateMarks || (text[10] != ' ' && text[10] != 'T') || text[13] != ':' || text[16] != ':')
            return std::nullopt;
        // A field with a non-digit arrives as -1, which IsValid rejects along with the all-zero
        // date.
        const CivilTime time { Number(text, 0, 4), Number(text, 5, 2), Number(text, 8, 2),
            Number(text, 11, 2), Number(text, 14, 2), Number(text, 17, 2) };
        if (!IsValid(time))
            return std::nullopt;
        return time;
    }

    std::optional<int32_t> ParseSubSeconds(std::string_view text)
    {
        if (text.empty())
            return std::nullopt;
        int32_t nanoseconds = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (!IsDigit(text[i]))
                return std::nullopt;
            // Nine digits fill the nanoseconds and still fit in 32 bits. Later digits are dropped,
            // yet must be digits.
            if (i < 9)
                nanoseconds = nanoseconds * 10 + (text[i] - '0');
        }
        // Scales a short fraction up: "5" becomes 500000000.
        for (size_t i = text.size(); i < 9; ++i)
            nanoseconds *= 10;
        return nanoseconds;
    }

    // Seconds east of UTC, from "+hh:mm" or "-hh:mm".
    std::optional<int> ParseOffset(std::string_view text)
    {
        if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':')
            return std::nullopt;
        const int hours = Number(text, 1, 2), minutes = Number(text, 4, 2);
        // Real zones lie within -12:00 and +14:00.
        if (hours < 0 || minutes < 0 || hours > 14 || minutes > 59)
            return std::nullopt;
        const int seconds = hours * 3600 + minutes * 60;
        // "-03:30" gives -12600.
        return text[0] == '-' ? -seconds : seconds;
    }

} // namespace

bool IsValid(const CivilTime& time)
{
    static constexpr int DaysInMonth[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (time.year < 1 || time.year > 9999 || time.month < 1 || time.month > 12 || time.day < 1)
        return false;
    const bool leap = (time.year % 4 == 0 && time.year % 100 != 0) || time.year % 400 == 0;
    // The month was checked above, so the index stays inside the table. February has 29 days in
    // 2000 but 28 in 1900.
    const int days = DaysInMonth[time.month - 1] + (time.month == 2 && leap ? 1 : 0);
    return time.day <= days && time.hour >= 0 && time.hour <= 23 && time.minute >= 0 && time.minute <= 59
        && time.second >= 0 && time.second <= 60;
}

std::optional<int64_t> LocalSeconds(const CivilTime& time)
{
    std::tm fields {};
    // The C library counts years from 1900 and months from 0, so May 2024 is 124 and 4.
    fields.tm_year = time.year - 1900;
    fields.tm_mon = time.month - 1;
    fields.tm_mday = time.day;
    fields.tm_hour = time.hour;
    fields.tm_min = time.minute;
    fields.tm_sec = time.second;
    fields.tm_isdst = -1; // let the zone's rules say whether summer time applied
    const std::time_t seconds = std::mktime(&fields);
    // -1 is also one second before the epoch; only then is the year 1969.
    if (seconds == static_cast<std::time_t>(-1) && fields.tm_year != 69)
        return std::nullopt;
    return static_cast<int64_t>(seconds);
}

std::optional<Instant> ShootingInstant(
    std::string_view dateTime, std::string_view subSeconds, std::string_view offset)
{
    const std::optional<CivilTime> civil = ParseDateTime(Trimmed(dateTime));
    if (!civil)
        return std::nullopt;
    Instant instant;
    if (const std::optional<int> east = ParseOffset(Trimmed(offset))) {
        // Local time runs ahead of UTC in the east, so the offset is subtracted: 09:00:00 at
        // +09:00 is midnight UTC. A second of 60 simply runs into the next minute.
        instant.seconds = DaysFromCivil(civil->year, civil->month, civil->day) * 86400 + civil->hour * 3600
            + civil->minute * 60 + civil->second - *east;
    } else if (const std::optional<int64_t> local = LocalSeconds(*civil)) {
        instant.seconds = *local;
    } else {
        return std::nullopt;
    }
    // A missing or malformed fraction counts as zero and does not cost the date.
    instant.nanoseconds = ParseSubSeconds(Trimmed(subSeconds)).value_or(0);
    return instant;
}

} // namespace platform
