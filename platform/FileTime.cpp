/*
 * Builds the fixed-width time text in place: names are copied from packed three-letter tables, and
 * PutDigits writes each number and returns the position after it.
 */
#include "platform/FileTime.h"

#include <cstring>

namespace platform {

namespace {

    // Writes `value` as `width` decimal digits, padded with "0".
    char* PutDigits(char* out, int value, int width)
    {
        // Filling from the right turns 7 at width 2 into "07"; digits beyond the width are
        // dropped.
        for (int i = width - 1; i >= 0; --i) {
            out[i] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
        return out + width;
    }

} // namespace

TimeText LocalTimeText(std::time_t time)
{
    static constexpr char Weekdays[] = "SunMonTueWedThuFriSat";
    static constexpr char Months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    std::tm local {};
    // A time that cannot be converted gives "Sun Jan 00 00:00:00 1900".
    if (!localtime_r(&time, &local))
        local = std::tm {};
    const int year = local.tm_year + 1900;
    TimeText text;
    char* out = text.data();
    // Weekday 2 starts at offset 6, "Tue".
    std::memcpy(out, Weekdays + 3 * (local.tm_wday % 7), 3);
    out[3] = ' ';
    std::memcpy(out + 4, Months + 3 * (local.tm_mon % 12), 3);
    out[7] = ' ';
    out = PutDigits(out + 8, local.tm_mday, 2);
    *out++ = ' ';
    out = PutDigits(out, local.tm_hour, 2);
    *out++ = ':';
    out = PutDigits(out, local.tm_min, 2);
    *out++ = ':';
    out = PutDigits(out, local.tm_sec, 2);
    *out++ = ' ';
    // Years outside 0..9999 keep four characters; the key is only defined there.
    out = PutDigits(out, year < 0 ? 0 : year % 10000, 4);
    *out = '\n';
    return text;
}

} // namespace platform
