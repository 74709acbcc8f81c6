#pragma once

#include <array>
#include <ctime>
#include <string>
#include <string_view>

namespace platform {

// The last-write time of a file or folder (following links); 0 when its
// status cannot be read.
std::time_t LastWriteTime(const std::string& path);

// A time text "Www Mmm DD hh:mm:ss YYYY\n" held without a heap allocation.
class TimeText {
public:
    static constexpr size_t Length = 25;
    std::string_view view() const { return { m_text.data(), Length }; }
    char* data() { return m_text.data(); }

private:
    std::array<char, Length> m_text {};
};

// The time as local time in the fixed English form
// "Www Mmm DD hh:mm:ss YYYY\n", the day padded with "0". Independent of the
// process's locale.
TimeText LocalTimeText(std::time_t time);

} // namespace platform
