#pragma once

#include "platform/ExifTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace core {

// The 19-character date key yyyy/MM/dd hh:mm:ss from a time text of the form
// "Www Mmm DD hh:mm:ss YYYY\n" (day padded with "0"): characters 21-24, the
// month of characters 5-7 through the month table, then characters 9-19.
std::string MakeDateKey(std::string_view timeText);

// The date key of a file's or folder's last-write time in local time; the
// key of time 0 when its status cannot be read.
std::string ReadDateKey(const std::string& path);

// A key in the date key's one form, yyyy/MM/dd hh:mm:ss, as its fourteen
// digits read as one number (yyyyMMddhhmmss); nothing for any other text.
// The day is not checked.
std::optional<uint64_t> DateKeyDigits(std::string_view key);

// The date and time a 19-character date key names; nothing for any other
// text, or a key of a day that does not exist.
std::optional<platform::CivilTime> ParseDateKey(std::string_view key);

} // namespace core
