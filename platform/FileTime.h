#pragma once

#include <ctime>
#include <string>

namespace platform {

// The last-write time of a file or folder (following links); 0 when its
// status cannot be read.
std::time_t LastWriteTime(const std::string& path);

// The time as local time in the fixed English form
// "Www Mmm DD hh:mm:ss YYYY\n", the day padded with "0". Independent of the
// process's locale.
std::string LocalTimeText(std::time_t time);

} // namespace platform
