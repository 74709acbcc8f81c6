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

// The column heads for PrintFigure's lines.
inline void PrintHeader()
{
    std::printf("%-14s %8s %11s %11s %7s %7s  %s\n", "name", "N", "time_ms", "baseline_ms", "ratio", "target",
        "verdict");
}

// Prints one figure: a timing against its baseline and the greatest ratio
// allowed. Returns whether the ratio is within the target.
inline bool PrintFigure(const char* name, long n, double ms, double baselineMs, double target)
{
    const double ratio = baselineMs > 0 ? ms / baselineMs : std::numeric_limits<double>::infinity();
    const bool ok = ratio <= target;
    std::printf("%-14s %8ld %11.2f %11.2f %7.2f %7.2f  %s\n", name, n, ms, baselineMs, ratio, target,
        ok ? "OK" : "OVER");
    std::fflush(stdout);
    return ok;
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
