// The progress policy on a clock the test moves: when the window paints,
// when the dialog shows, what cancel does, and the dialog's counts.
#include "shell/ProgressPolicy.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace std::chrono_literals;
using shell::ProgressPolicy;
using Unit = ProgressPolicy::Unit;

// Calls ProgressPolicy with times counted from a fixed start, so that no test has to wait. The
// first step() starts a run, later steps report when to paint and when to show the dialog, and
// finish() ends the run so that the next step starts another. Cancelling holds for the current
// run. The texts and bar values are computed by free functions and tested apart.
const ProgressPolicy::Clock::time_point T0 {};

std::string Flags(const ProgressPolicy::Step& step)
{
    // A lone "-" at the end means no painting, so "start -" is a first step that only starts the
    // run.
    return std::string(step.started ? "start " : "") + (step.showDialog ? "dialog " : "")
        + (step.refresh ? "refresh" : "-");
}

TEST(ProgressPolicy, PaintsEveryIntervalAndShowsTheDialogOnceAfterTheDelay)
{
    ProgressPolicy policy;
    // Painting is due 30 ms after the last paint: 45 is 15 ms after 30 and waits, 61 is 31 ms
    // after it and paints. The dialog's paint at 500 counts too, so 510 waits and 530 paints.
    const struct {
        std::chrono::milliseconds at;
        const char* expected;
    } steps[] = {
        { 0ms, "start -" },
        { 29ms, "-" },
        { 30ms, "refresh" },
        { 45ms, "-" },
        { 61ms, "refresh" },
        { 499ms, "refresh" },
        { 500ms, "dialog refresh" }, // due at once, not held back by the interval
        { 510ms, "-" },
        { 530ms, "refresh" },
        { 5000ms, "refresh" },
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at.count());
        EXPECT_EQ(Flags(policy.step(T0 + s.at)), s.expected);
    }
    EXPECT_TRUE(policy.running());
    // True only while a run is going on; the second call has nothing left to end.
    EXPECT_TRUE(policy.finish());
    EXPECT_FALSE(policy.running());
    EXPECT_FALSE(policy.finish()) << "finishing twice, or work that never stepped";
}

TEST(ProgressPolicy, EachRunStartsAfreshAndWorkShorterThanTheDelayShowsNoDialog)
{
    ProgressPolicy policy;
    policy.step(T0);
    policy.step(T0 + 600ms);
    policy.finish();
    const auto again = T0 + 10s;
    EXPECT_EQ(Flags(policy.step(again)), "start -");
    // The delay counts from this run's first step: 450 ms is below 500, although the policy has
    // long been in use.
    EXPECT_EQ(Flags(policy.step(again + 450ms)), "refresh");
    policy.finish();

    policy.setDelay(0ms);
    EXPECT_EQ(Flags(policy.step(again + 1s)), "start dialog refresh");
}

TEST(ProgressPolicy, CancelStopsTheRunAndOnlyThatRun)
{
    ProgressPolicy policy;
    policy.step(T0);
    policy.step(T0 + 500ms);
    policy.cancel();
    EXPECT_TRUE(policy.cancelled());
    // 400 ms after the last paint a run that was not cancelled would paint here.
    EXPECT_EQ(Flags(policy.step(T0 + 900ms)), "-") << "a cancelled run no longer paints";
    EXPECT_TRUE(policy.cancelled());
    policy.finish();
    EXPECT_EQ(Flags(policy.step(T0 + 2s)), "start -");
    EXPECT_FALSE(policy.cancelled());
}

TEST(ProgressPolicy, CountsAndBar)
{
    const size_t MB = 1024 * 1024;
    // The bar counts bytes in KB and the text in whole MB: 1.5 MB of 5 gives 1536 of 5120, but "1
    // / 5 MB". Counts above INT_MAX are cut to it.
    const struct {
        const char* name;
        size_t done, total;
        Unit unit;
        const char* text;
        int maximum, value;
    } cases[] = {
        { "files", 3, 10, Unit::Files, "読み込み中 3 / 10", 10, 3 },
        { "nothing yet", 0, 0, Unit::Files, "読み込み中 0 / 0", 0, 0 },
        { "bytes in whole MB", MB + MB / 2, 5 * MB, Unit::Bytes, "読み込み中 1 / 5 MB", 5 * 1024, 1536 },
        { "under one MB", 1000, 2000, Unit::Bytes, "読み込み中 0 / 0 MB", 1, 0 },
        // Twice INT_MAX still fits a 32-bit size_t.
        { "more files than an int holds", size_t(INT_MAX) + 5, size_t(INT_MAX) * 2, Unit::Files, nullptr,
            INT_MAX, INT_MAX },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text) {
            EXPECT_EQ(shell::ProgressText("読み込み中", c.done, c.total, c.unit), c.text);
        }
        const shell::ProgressBar bar = shell::ProgressBarOf(c.done, c.total, c.unit);
        EXPECT_EQ(bar.maximum, c.maximum);
        EXPECT_EQ(bar.value, c.value);
    }
}

} // namespace
