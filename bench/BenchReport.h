#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

namespace bench {

// Milliseconds one call of `body` takes.
template <typename Body> double TimeMs(Body&& body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

// The best of several timings: the least disturbed by the rest of the machine.
class Best {
public:
    void add(double ms) { m_ms = std::min(m_ms, ms); }
    double ms() const { return m_ms; }

private:
    double m_ms = std::numeric_limits<double>::infinity();
};

// The best of `rounds` timings of `body`.
template <typename Body> double BestMs(int rounds, Body&& body)
{
    Best best;
    for (int i = 0; i < rounds; ++i)
        best.add(TimeMs(body));
    return best.ms();
}

// The middle one of several timings.
inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median of `rounds` timings of `body`.
template <typename Body> double MedianMs(int rounds, Body&& body)
{
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i)
        ms.push_back(TimeMs(body));
    return Median(std::move(ms));
}

// Timings of a command and of its baseline taken in pairs, back to back, so
// that a burst of other work on the machine spoils both halves of a pair
// rather than one side of the comparison. The ratio is the median of the
// pairs' ratios; the spread is how far the middle half of them lies apart.
class Pairs {
public:
    void add(double ms, double baselineMs)
    {
        m_ms.push_back(ms);
        m_baselineMs.push_back(baselineMs);
        m_ratios.push_back(baselineMs > 0 ? ms / baselineMs : std::numeric_limits<double>::infinity());
    }
    double ms() const { return Median(m_ms); }
    double baselineMs() const { return Median(m_baselineMs); }
    double ratio() const { return Median(m_ratios); }
    // The interquartile range of the pairs' ratios, relative to their median.
    double spread() const
    {
        std::vector<double> sorted = m_ratios;
        std::sort(sorted.begin(), sorted.end());
        const double median = ratio();
        if (sorted.size() < 2 || !(median > 0))
            return 0;
        return (sorted[sorted.size() * 3 / 4] - sorted[sorted.size() / 4]) / median;
    }

private:
    std::vector<double> m_ms, m_baselineMs, m_ratios;
};

// Times `body` and `baseline` back to back as pair number `round`, the
// baseline first in every other pair so that neither always runs on a
// warmer cache; `before`, untimed, runs ahead of each of the two (to let
// work that the last one left in other threads end, say).
template <typename Body, typename Baseline, typename Before>
void AddPair(Pairs& pairs, int round, Body&& body, Baseline&& baseline, Before&& before)
{
    double ms = 0, baselineMs = 0;
    if (round % 2 == 0) {
        before();
        baselineMs = TimeMs(baseline);
        before();
        ms = TimeMs(body);
    } else {
        before();
        ms = TimeMs(body);
        before();
        baselineMs = TimeMs(baseline);
    }
    pairs.add(ms, baselineMs);
}

template <typename Body, typename Baseline>
void AddPair(Pairs& pairs, int round, Body&& body, Baseline&& baseline)
{
    AddPair(pairs, round, body, baseline, [] {});
}

// Times `body` and `baseline` in `rounds` pairs (AddPair).
template <typename Body, typename Baseline> Pairs TimePairs(int rounds, Body&& body, Baseline&& baseline)
{
    Pairs pairs;
    for (int i = 0; i < rounds; ++i)
        AddPair(pairs, i, body, baseline);
    return pairs;
}

// The column heads for PrintFigure's lines.
inline void PrintHeader()
{
    std::printf("%-14s %8s %11s %11s %7s %7s %7s  %s\n", "name", "N", "time_ms", "baseline_ms", "ratio",
        "spread", "target", "verdict");
}

namespace detail {
    inline bool PrintRatio(const char* name, long n, double ms, double baselineMs, double ratio,
        const char* spread, double target)
    {
        const bool ok = ratio <= target;
        std::printf("%-14s %8ld %11.2f %11.2f %7.2f %7s %7.2f  %s\n", name, n, ms, baselineMs, ratio, spread,
            target, ok ? "OK" : "OVER");
        std::fflush(stdout);
        return ok;
    }
} // namespace detail

// Prints one figure: a timing against its baseline and the greatest ratio
// allowed. Returns whether the ratio is within the target.
inline bool PrintFigure(const char* name, long n, double ms, double baselineMs, double target)
{
    const double ratio = baselineMs > 0 ? ms / baselineMs : std::numeric_limits<double>::infinity();
    return detail::PrintRatio(name, n, ms, baselineMs, ratio, "-", target);
}

// Prints one figure of paired timings: the median times, the median of the
// pairs' ratios and their spread. Returns whether the ratio is within the target.
inline bool PrintFigure(const char* name, long n, const Pairs& pairs, double target)
{
    char spread[16];
    std::snprintf(spread, sizeof spread, "%.0f%%", pairs.spread() * 100);
    return detail::PrintRatio(name, n, pairs.ms(), pairs.baselineMs(), pairs.ratio(), spread, target);
}

// The column heads for PrintMemoryFigure's lines.
inline void PrintMemoryHeader()
{
    std::printf("%-14s %8s %11s %11s %7s %7s  %s\n", "name", "N", "peak_KiB", "texts_KiB", "B/row", "target",
        "verdict");
}

// Prints one memory figure: the peak growth of the resident set while N rows
// were made, the bytes of their texts themselves, and what each row costs
// beyond its texts against the greatest cost allowed. Returns whether the
// cost is within the target.
inline bool PrintMemoryFigure(
    const char* name, long n, double peakBytes, double textBytes, double targetPerRow)
{
    const double perRow = n > 0 ? (peakBytes - textBytes) / double(n) : 0;
    const bool ok = perRow <= targetPerRow;
    std::printf("%-14s %8ld %11.0f %11.0f %7.1f %7.0f  %s\n", name, n, peakBytes / 1024, textBytes / 1024,
        perRow, targetPerRow, ok ? "OK" : "OVER");
    std::fflush(stdout);
    return ok;
}

// The column heads for PrintPeakFigure's lines.
inline void PrintPeakHeader()
{
    std::printf(
        "%-16s %10s %9s %9s %7s  %s\n", "name", "file_B", "peak_MiB", "limit_MiB", "shown", "verdict");
}

// Prints one peak figure: the growth of the peak resident set while a file
// was previewed, against the most allowed, and whether a picture was shown.
// Returns whether the growth is within the limit.
inline bool PrintPeakFigure(const char* name, long fileBytes, double peakMiB, double limitMiB, bool shown)
{
    const bool ok = peakMiB <= limitMiB;
    std::printf("%-16s %10ld %9.1f %9.0f %7s  %s\n", name, fileBytes, peakMiB, limitMiB, shown ? "yes" : "no",
        ok ? "OK" : "OVER");
    std::fflush(stdout);
    return ok;
}

// The column heads for PrintExtraFigure's lines.
inline void PrintExtraHeader()
{
    std::printf("%-14s %8s %11s %11s %8s %8s  %s\n", "name", "N", "time_ms", "baseline_ms", "extra_ms",
        "target", "verdict");
}

// Prints one figure of what a command adds to its baseline's time, against
// the most it may add. Returns whether the addition is within the target.
inline bool PrintExtraFigure(const char* name, long n, double ms, double baselineMs, double targetExtraMs)
{
    const double extra = ms - baselineMs;
    const bool ok = extra <= targetExtraMs;
    std::printf("%-14s %8ld %11.2f %11.2f %8.2f %8.2f  %s\n", name, n, ms, baselineMs, extra, targetExtraMs,
        ok ? "OK" : "OVER");
    std::fflush(stdout);
    return ok;
}

// The column heads for PrintGrowthFigure's lines.
inline void PrintGrowthHeader()
{
    std::printf("%-14s %8s %11s %11s %7s %7s  %s\n", "name", "N", "peak", "baseline", "growth", "target",
        "verdict");
}

// Prints one memory figure as a growth: the peak resident set of a run
// against its baseline run, and the most it may grow. Returns whether the
// growth is within the target.
inline bool PrintGrowthFigure(
    const char* name, long n, double peakBytes, double baselineBytes, double targetBytes)
{
    const double growth = peakBytes - baselineBytes;
    const bool ok = growth <= targetBytes;
    std::printf("%-14s %8ld %8.0fKiB %8.0fKiB %+6.1fM %6.1fM  %s\n", name, n, peakBytes / 1024,
        baselineBytes / 1024, growth / (1 << 20), targetBytes / (1 << 20), ok ? "OK" : "OVER");
    std::fflush(stdout);
    return ok;
}

} // namespace bench
