#include "FileTime.h"

#include <cstdio>
#include <sys/stat.h>

namespace platform {

std::time_t LastWriteTime(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    return st.st_mtime;
}

std::string LocalTimeText(std::time_t time)
{
    static constexpr const char* Weekdays[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static constexpr const char* Months[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    std::tm local {};
    if (!localtime_r(&time, &local))
        local = std::tm {};
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %04d\n",
        Weekdays[local.tm_wday % 7], Months[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min,
        local.tm_sec, local.tm_year + 1900);
    return std::string(text, length > 0 ? static_cast<size_t>(length) : 0);
}

} // namespace platform
