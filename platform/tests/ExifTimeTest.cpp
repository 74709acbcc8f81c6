/*
 * Checks how platform::ShootingInstant turns a date, a sub-second and an offset text into a moment
 * in UTC, or into nothing. The fixture pins TZ around the test, because a date without a usable
 * offset is read in local time. One table holds good and bad texts, and a single loop runs its
 * rows through the function.
 */
#include "platform/ExifTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

using platform::Instant;
using namespace std::string_literals;

// Local time is Japan's (nine hours east, no summer time) for these tests.
class ExifTime : public ::testing::Test {
protected:
    // POSIX TZ strings count hours west of Greenwich as positive, so JST-9 lies nine hours east;
    // tzset makes the C library take up the new value.
    void SetUp() override
    {
        const char* zone = std::getenv("TZ");
        // Copied because setenv may invalidate what getenv returned; nullopt keeps an unset TZ
        // apart from an empty one.
        m_zone = zone ? std::optional<std::string>(zone) : std::nullopt;
        ::setenv("TZ", "JST-9", 1);
        ::tzset();
    }
    void TearDown() override
    {
        if (m_zone)
            ::setenv("TZ", m_zone->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> m_zone;
};

// 2024-05-01 00:00:00 UTC.
constexpr int64_t May1 = 1714521600;

TEST_F(ExifTime, FieldsGiveTheMomentOrNothing)
{
    // The moment is the clock time less the offset: 10:00 in Japan is 01:00 UTC, thus May1 + 3600,
    // and 20:30 at -03:30 is midnight UTC, thus May1. The leap day lies 1 + 31 + 30 = 62 days
    // before May 1.
    const struct {
        const char* label;
        std::string date;
        std::string subSeconds;
        std::string offset;
        std::optional<Instant> moment;
    } cases[] = {
        { "local time", "2024:05:01 10:00:00", "", "", Instant { May1 + 3600, 0 } },
        { "offset east", "2024:05:01 10:00:00", "", "+02:00", Instant { May1 + 8 * 3600, 0 } },
        { "offset west, half hours", "2024:04:30 20:30:00", "", "-03:30", Instant { May1, 0 } },
        { "sub-seconds as a fraction", "2024:05:01 09:00:00", "25", "+09:00", Instant { May1, 250'000'000 } },
        { "nine digits and more", "2024:05:01 09:00:00", "1234567891", "+09:00",
            Instant { May1, 123'456'789 } },
        { "trailing blanks and NULs", "2024:05:01 09:00:00 \0\0"s, "5 ", "+09:00 ",
            Instant { May1, 500'000'000 } },
        { "dashes and a T", "2024-05-01T09:00:00", "", "+09:00", Instant { May1, 0 } },
        { "leap day", "2024:02:29 09:00:00", "", "+09:00", Instant { May1 - 62 * 86400, 0 } },
        { "malformed sub-seconds are left out", "2024:05:01 09:00:00", "1a", "+09:00", Instant { May1, 0 } },
        { "malformed offset reads as local", "2024:05:01 09:00:00", "", "+9:00", Instant { May1, 0 } },
        { "offset past +14:00 reads as local", "2024:05:01 09:00:00", "", "+15:00", Instant { May1, 0 } },
        { "blank", "", "123", "+09:00", std::nullopt },
        { "blank as cameras write it", "    :  :     :  :  ", "", "", std::nullopt },
        { "zero date", "0000:00:00 00:00:00", "", "", std::nullopt },
        { "no such day", "2023:02:29 10:00:00", "", "", std::nullopt },
        { "hour 24", "2024:05:01 24:00:00", "", "", std::nullopt },
        { "cut short", "2024:05:01 10:00", "", "", std::nullopt },
        { "sign in a field", "2024:-5:01 10:00:00", "", "", std::nullopt },
        { "text", "yesterday at noon", "", "", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<Instant> moment = platform::ShootingInstant(c.date, c.subSeconds, c.offset);
        // Ends the test on a mismatch, since the lines below dereference both optionals.
        ASSERT_EQ(moment.has_value(), c.moment.has_value());
        if (moment) {
            EXPECT_EQ(moment->seconds, c.moment->seconds);
            EXPECT_EQ(moment->nanoseconds, c.moment->nanoseconds);
        }
    }
}

} // namespace
