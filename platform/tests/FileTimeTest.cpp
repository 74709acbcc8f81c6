/*
 * Checks local time text and the write time of a missing path, with TZ swapped around the tests
 * that depend on the zone.
 */
#include "platform/FileTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Runs the body with TZ set, restoring the zone afterwards.
template <typename Body> void WithZone(const char* zone, Body body)
{
    const char* old = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer; old then serves only to tell whether
    // TZ was set.
    const std::string saved = old ? old : "";
    setenv("TZ", zone, 1);
    tzset();
    body();
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(LocalTimeText, PadsTheDayWithZeroInEnglish)
{
    WithZone("UTC", [] {
        // 1997-03-05 14:22:07 UTC, a Wednesday.
        EXPECT_EQ(platform::LocalTimeText(857571727).view(), "Wed Mar 05 14:22:07 1997\n");
    });
}

TEST(LocalTimeText, UsesTheLocalZone)
{
    // Time 0 is midnight UTC, when Tokyo's clock shows 09:00.
    WithZone(
        "Asia/Tokyo", [] { EXPECT_EQ(platform::LocalTimeText(0).view(), "Thu Jan 01 09:00:00 1970\n"); });
}

TEST(LastWriteTime, IsZeroForAMissingPath)
{
    EXPECT_EQ(platform::LastWriteTime("/nonexistent/renumbra/none"), 0);
}

} // namespace
