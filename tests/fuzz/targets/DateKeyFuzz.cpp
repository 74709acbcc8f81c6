// The date key on arbitrary time texts, and the round trip from a time
// through the local time text to the key. The first input byte chooses the
// part: even bytes feed the rest as a time text to MakeDateKey; odd bytes
// take the next eight bytes as a time and a time zone from the byte.
#include "core/DateKey.h"
#include "platform/FileTime.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Time zones given as rules, so no zone files are needed: one without
// daylight saving, one with it, one west of Greenwich with a half hour.
constexpr const char* Zones[]
    = { "UTC0", "JST-9", "CET-1CEST,M3.5.0,M10.5.0/3", "NST3:30NDT,M3.2.0,M11.1.0" };

void KeyOfText(const uint8_t* data, size_t size)
{
    // A heap block of exactly the text's size: a read past it is caught.
    const std::unique_ptr<char[]> text(new char[size ? size : 1]);
    std::memcpy(text.get(), data, size);
    const std::string key = core::MakeDateKey({ text.get(), size });
    Check(key.size() <= 19);
    // A text long enough for every field with a known month gives a whole key.
    static constexpr std::string_view Months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    if (size >= 24) {
        const std::string_view month(text.get() + 4, 3);
        bool known = false;
        for (size_t m = 0; m < Months.size(); m += 3)
            known = known || Months.substr(m, 3) == month;
        Check(key.size() == (known ? 19u : 16u));
    }
}

void RoundTrip(const uint8_t* data, size_t size)
{
    if (size < 9)
        return;
    ::setenv("TZ", Zones[data[0] % (sizeof Zones / sizeof *Zones)], 1);
    ::tzset();
    int64_t raw;
    std::memcpy(&raw, data + 1, sizeof raw);
    const std::time_t time = static_cast<std::time_t>(raw);

    const platform::TimeText text = platform::LocalTimeText(time);
    const std::string key = core::MakeDateKey(text.view());
    std::tm local {};
    if (!localtime_r(&time, &local))
        return; // out of the C library's range: only the absence of a fault counts
    const int year = local.tm_year + 1900;
    if (year < 0 || year > 9999)
        return; // the key has four year digits
    char expected[64];
    std::snprintf(expected, sizeof expected, "%04d/%02d/%02d %02d:%02d:%02d", year, local.tm_mon + 1,
        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    Check(key == expected);
    if (year >= 1000) {
        // The C library's own form of the same moment, in the C locale.
        char reference[64];
        Check(std::strftime(reference, sizeof reference, "%a %b %d %H:%M:%S %Y\n", &local)
            == platform::TimeText::Length);
        Check(text.view() == reference);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] % 2 == 0)
        KeyOfText(data + 1, size - 1);
    else
        RoundTrip(data + 1, size - 1);
    return 0;
}
