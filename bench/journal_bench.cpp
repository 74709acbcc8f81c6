// What the journal costs a start and the memory of a session. A start's
// journal work is the restore offer the window makes before anything else;
// it is timed, and its peak resident growth measured, with a journal of five
// finished 300,000-file batches and with one of 1 GB (many finished batches
// and one cut short), against the same start with no journal. A session of
// 100,000 rows is measured after its load and after three journaled
// conversions, each undone, with its peak meanwhile. Every measurement runs in a child process of its own, made
// by a parent that holds no more than the paths, so that no freed memory of
// an earlier case hides a later one's.
//
//   journal_bench [folder]   (default: the benchmark's build folder)

#include "bench/AnswerYes.h"
#include "bench/BenchReport.h"
#include "bench/ProcessMemory.h"

#include "core/Conversion.h"
#include "core/FileTable.h"
#include "core/Journal.h"
#include "core/JournalRecords.h"
#include "core/JournalRestore.h"
#include "core/ListContext.h"
#include "core/Loading.h"
#include "core/Undo.h"

#include "tests/support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Rounds = 5;
constexpr int BigRounds = 3;

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "journal_bench: %s\n", what);
        std::exit(1);
    }
}

// Runs `body` in a child process and hands back what it measured.
template <typename Result> Result InChild(const std::function<Result()>& body)
{
    int pipe[2];
    Require(::pipe(pipe) == 0, "no pipe");
    const pid_t pid = ::fork();
    Require(pid >= 0, "no child process");
    if (pid == 0) {
        ::close(pipe[0]);
        const Result result = body();
        ::_exit(::write(pipe[1], &result, sizeof result) == sizeof result ? 0 : 4);
    }
    ::close(pipe[1]);
    Result result {};
    const bool got = ::read(pipe[0], &result, sizeof result) == sizeof result;
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Require(got && WIFEXITED(status) && WEXITSTATUS(status) == 0, "a measuring child failed");
    return result;
}

// A path as a camera folder holds it, numbered from `i`.
std::string PhotoPath(const std::string& folder, uint64_t i)
{
    char name[40];
    std::snprintf(name, sizeof name, "/IMG_%07llu.JPG", static_cast<unsigned long long>(i));
    return folder + name;
}

// The plan of a batch of `rows` files of one folder, numbered from `first`.
std::vector<core::PlannedRename> Plan(uint64_t first, size_t rows)
{
    const std::string folder = "/home/someone/Pictures/2026-12-24 Christmas";
    const core::FileId where { 2049, 77, 0x5a17c0de5a17c0deull, 1766000000000000000ll, 0, 0 };
    std::vector<core::PlannedRename> plan;
    plan.reserve(rows);
    for (size_t i = 0; i < rows; ++i) {
        const uint64_t n = first + i;
        char to[24];
        std::snprintf(to, sizeof to, "/P%06zu.JPG", i + 1);
        plan.push_back({ PhotoPath(folder, n), folder + to,
            { 2049, 1000000 + n, 0x5a17c0de5a17c0deull, int64_t(1766000000000000000ll + n), 4000000 + n,
                int64_t(1766100000000000000ll + n) },
            where });
    }
    return plan;
}

void Append(int fd, const std::string& bytes)
{
    Require(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "a write failed");
}

// Writes a journal, in a child so that the parent stays lean: `cutShort`
// files of a batch cut short, then finished batches of `rows` files until
// the journal holds `batches` of them or `bytes` bytes.
void MakeJournal(const std::string& path, size_t cutShort, size_t rows, size_t batches, uint64_t bytes)
{
    InChild<int>([&] {
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
        Require(fd >= 0, "the journal could not be made");
        uint64_t id = 1767000000000000;
        if (cutShort > 0)
            Append(fd, core::PlanRecord(id++, Plan(0, cutShort)));
        const std::vector<core::PlannedRename> plan = Plan(cutShort, rows);
        const std::vector<core::RowOutcome> done(rows, core::RowOutcome::Done);
        uint64_t written = 0;
        for (size_t b = 0; b < batches && written < bytes; ++b, ++id) {
            const std::string batch = core::PlanRecord(id, plan) + core::CloseRecord(id, done);
            Append(fd, batch);
            written += batch.size();
        }
        Require(::fsync(fd) == 0, "the journal could not be flushed");
        ::close(fd);
        return 0;
    });
}

// Copies the file `from` to `to` (the start sets the journal aside, and
// the restore writes into it).
void CopyFile(const std::string& from, const std::string& to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
    Require(in >= 0 && out >= 0, "the journal could not be copied");
    struct stat st;
    Require(::fstat(in, &st) == 0, "the journal could not be read");
    for (off_t left = st.st_size; left > 0;) {
        const ssize_t n = ::sendfile(out, in, nullptr, static_cast<size_t>(left));
        Require(n > 0, "the journal could not be copied");
        left -= n;
    }
    // On the disk, as earlier sessions leave it (and still in the page
    // cache, which makes setting it aside cost the most).
    Require(::fsync(out) == 0, "the journal copy could not be flushed");
    ::close(in);
    ::close(out);
}

void ClearFolder(const std::string& folder)
{
    for (const char* name : { core::Journal::FileName, core::Journal::SetAsideName })
        ::unlink((folder + "/" + name).c_str());
}

struct Cost {
    double ms = 0;
    double peakGrowth = 0;
};

// A start's journal work in a child: the restore offer, answered yes.
Cost Start(const std::string& journalFolder)
{
    return InChild<Cost>([&] {
        core::FileTable table;
        core::ListState state;
        core::ListView view;
        core::ListModes modes;
        core::Progress progress;
        bench::AnswerYes dialogs;
        core::Journal journal({ journalFolder });
        Require(bench::ResetPeak(), "the peak resident size cannot be reset here");
        const double before = bench::StatusBytes("VmRSS");
        Cost cost;
        cost.ms = bench::TimeMs([&] {
            core::OfferToRestore({ table, state, view, modes, dialogs, progress, journal }, journal);
        });
        cost.peakGrowth = bench::StatusBytes("VmHWM") - before;
        return cost;
    });
}

// The median time and the median peak growth of `rounds` starts with the
// journal `master` (none when empty) copied into `folder` before each.
Cost Starts(int rounds, const std::string& folder, const std::string& master)
{
    std::vector<double> ms, peaks;
    for (int i = 0; i < rounds; ++i) {
        ClearFolder(folder);
        if (!master.empty())
            CopyFile(master, folder + "/" + core::Journal::FileName);
        const Cost cost = Start(folder);
        ms.push_back(cost.ms);
        peaks.push_back(cost.peakGrowth);
    }
    ClearFolder(folder);
    return { bench::Median(ms), bench::Median(peaks) };
}

struct Session {
    double afterLoad = 0;
    double afterUndo = 0;
    double peak = 0;
};

constexpr int Cycles = 3;

// The resident size of a session after the load of `paths` and after
// `Cycles` journaled conversions, each undone, and its peak meanwhile.
Session ConvertAndUndo(const std::vector<std::string>& paths, const std::string& journalFolder)
{
    return InChild<Session>([&] {
        core::FileTable table;
        core::ListState state;
        core::ListView view;
        core::ListModes modes;
        core::Progress progress;
        core::Journal journal({ journalFolder });
        bench::AnswerYes dialogs;
        const core::ListContext list { table, state, view, modes, dialogs, progress, journal };
        Session session;
        core::LoadDroppedPaths(list, paths);
        Require(table.rowCount() == static_cast<int>(paths.size()) + 1, "the load lost rows");
        session.afterLoad = bench::StatusBytes("VmRSS");
        Require(bench::ResetPeak(), "the peak resident size cannot be reset here");
        for (int cycle = 0; cycle < Cycles; ++cycle) {
            bench::FixedPanel panel("P", std::to_string(1 + cycle), "6");
            core::Convert(list, panel);
            Require(dialogs.notices == 0 && table.isConverted(), "the conversion refused");
            core::UndoAll(list);
            Require(table.cell(core::FileTable::Result, 1).empty(), "the undo left a row unrestored");
        }
        session.afterUndo = bench::StatusBytes("VmRSS");
        session.peak = bench::StatusBytes("VmHWM");
        return session;
    });
}

} // namespace

int main(int argc, char** argv)
{
    const testsupport::TempDir dir(argc > 1 ? argv[1] : RENUMBRA_BENCH_DIR);
    const testsupport::TempDir journalFolder(dir.path());
    bool ok = true;

    bench::PrintExtraHeader();
    const Cost none = Starts(Rounds, journalFolder.path(), std::string());

    const std::string fiveBatches = dir / "five-batches.journal";
    MakeJournal(fiveBatches, 0, 300000, 5, UINT64_MAX);
    const Cost five = Starts(Rounds, journalFolder.path(), fiveBatches);
    ::unlink(fiveBatches.c_str());
    ok &= bench::PrintExtraFigure("start 5x300k", 5 * 300000, five.ms, none.ms, 50);

    const std::string big = dir / "big.journal";
    MakeJournal(big, 1000, 10000, SIZE_MAX, uint64_t(1) << 30);
    struct stat st;
    Require(::stat(big.c_str(), &st) == 0, "the big journal is missing");
    const Cost large = Starts(BigRounds, journalFolder.path(), big);
    ::unlink(big.c_str());
    ok &= bench::PrintExtraFigure("start 1GB", static_cast<long>(st.st_size >> 20), large.ms, none.ms, 1000);

    bench::PrintGrowthHeader();
    ok &= bench::PrintGrowthFigure("start 5x300k", 5 * 300000, five.peakGrowth, none.peakGrowth, 16 << 20);
    ok &= bench::PrintGrowthFigure(
        "start 1GB", static_cast<long>(st.st_size >> 20), large.peakGrowth, none.peakGrowth, 64 << 20);

    // A session of 100,000 files, each conversion with a journal.
    const int rows = 100000;
    std::vector<std::string> paths;
    paths.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        paths.push_back(PhotoPath(dir.path(), uint64_t((i * 7919) % rows)));
        ::close(::open(paths.back().c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    }
    const Session session = ConvertAndUndo(paths, journalFolder.path());
    ok &= bench::PrintGrowthFigure(
        "rss undo/load", rows, session.afterUndo, session.afterLoad, 0.10 * session.afterLoad);
    std::printf("  (%d conversions and undos; their peak %+.1f MiB over the load)\n", Cycles,
        (session.peak - session.afterLoad) / (1 << 20));
    for (const std::string& path : paths)
        ::unlink(path.c_str());
    ClearFolder(journalFolder.path());
    return ok ? 0 : 2;
}
