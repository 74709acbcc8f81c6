/*
 * Checks the date key made from ctime-style text, and the same key read from a file's last write
 * time inside a fixture that pins the time zone, since that key is in local time.
 */
#include "core/DateKey.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <sys/time.h>

namespace {

TEST(MakeDateKey, MapsEveryMonth)
{
    const char* months[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    for (int m = 0; m < 12; ++m) {
        const std::string text = std::string("Wed ") + months[m] + " 05 14:22:07 1997\n";
        char expected[32];
        std::snprintf(expected, sizeof expected, "1997/%02d/05 14:22:07", m + 1);
        EXPECT_EQ(core::MakeDateKey(text), expected) << months[m];
    }
}

TEST(MakeDateKey, UnknownMonthAppendsNothingAndShortTextIsSafe)
{
    // Months match by exact case: "mar" adds neither its digits nor their slash, leaving the slash
    // after the year.
    EXPECT_EQ(core::MakeDateKey("Wed mar 05 14:22:07 1997\n"), "1997/05 14:22:07");
    EXPECT_EQ(core::MakeDateKey(""), "/");
    EXPECT_EQ(core::MakeDateKey("Wed Mar"), "/03/");
}

class ReadDateKeyTest : public testsupport::TempDirTest {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("TZ");
        // Copied because setenv may invalidate the pointer; nullopt means TZ was unset, so
        // TearDown removes it again.
        m_savedZone = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("TZ", "Asia/Tokyo", 1);
        tzset();
    }
    void TearDown() override
    {
        if (m_savedZone)
            setenv("TZ", m_savedZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_savedZone;
};

TEST_F(ReadDateKeyTest, ReadsTheLastWriteTimeInLocalTime)
{
    const std::string file = dir.write("a.jpg");
    // 1997-03-05 14:22:07 in Tokyo is 05:22:07 UTC.
    const timeval times[2] = { { 857539327, 0 }, { 857539327, 0 } };
    ASSERT_EQ(utimes(file.c_str(), times), 0);
    EXPECT_EQ(core::ReadDateKey(file), "1997/03/05 14:22:07");
}

TEST_F(ReadDateKeyTest, MissingPathGetsTimeZero)
{
    // Time zero is midnight UTC, which is 09:00 in Tokyo.
    EXPECT_EQ(core::ReadDateKey(dir / "none.jpg"), "1970/01/01 09:00:00");
}

} // namespace
