#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// A moment: seconds since the epoch (UTC) and nanoseconds into that second.
struct Instant {
    int64_t seconds = 0;
    int32_t nanoseconds = 0;
    auto operator<=>(const Instant&) const = default;
};

// A date and a time of day as written, without a time zone.
struct CivilTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};

// Whether the fields name a real date (leap years counted) and a time of day
// (a leap second 60 allowed); years 1 to 9999.
bool IsValid(const CivilTime& time);

// The moment of a civil time read in the process's local time zone (the zone
// the date keys are written in); nothing when the C library cannot place it.
std::optional<int64_t> LocalSeconds(const CivilTime& time);

// The moment a picture was taken, from the texts of three EXIF fields:
// DateTimeOriginal "YYYY:MM:DD hh:mm:ss", SubSecTimeOriginal (decimal digits
// of the second, "123" = .123) and OffsetTimeOriginal ("+09:00"). An offset
// makes the moment exact; without one the time is local time. Trailing blanks
// and NULs are ignored. A date that is blank, zero or malformed gives nothing;
// a malformed sub-second or offset field is left out, the date still counts.
std::optional<Instant> ShootingInstant(
    std::string_view dateTime, std::string_view subSeconds, std::string_view offset);

} // namespace platform
