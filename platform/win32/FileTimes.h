#pragma once

#include <cstdint>
#include <windows.h>

namespace platform::win32 {

// 100-nanosecond ticks since 1601-01-01 (UTC), the form of a FILETIME.
inline int64_t Ticks(FILETIME time)
{
    return static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

// Ticks from 1601 to 1970.
constexpr int64_t UnixEpochTicks = 116444736000000000LL;

// Nanoseconds since 1970, 0 for a time the file system does not keep.
inline int64_t UnixNanoseconds(int64_t ticks)
{
    return ticks == 0 ? 0 : (ticks - UnixEpochTicks) * 100;
}

// Seconds since 1970 (UTC), rounded down.
inline int64_t UnixSeconds(FILETIME time)
{
    const int64_t ticks = Ticks(time) - UnixEpochTicks;
    return ticks >= 0 ? ticks / 10000000 : -((-ticks + 9999999) / 10000000);
}

} // namespace platform::win32
