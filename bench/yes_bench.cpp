// The wait between the confirmation's Yes and the first rename of a
// conversion started by the main window's button, on N files in one folder
// of the build disk, against what that wait cannot go below: one pass over
// the folder's listing (the names and inode numbers the journal's plan
// keeps) and the plan's bytes written and flushed once. The moment of the
// first rename is the folder's first "moved from" event, read by a thread
// of this program that watches for it.
//
//   yes_bench [folder [N...]]   (default: the benchmark's build folder;
//                                1,000, 100,000 and 300,000 files)
#include "bench/AnswerYes.h"
#include "bench/BenchFiles.h"
#include "bench/BenchReport.h"
#include "bench/EventsSettle.h"
#include "bench/PlanWrite.h"
#include "bench/PlatformDrop.h"

#include "app/MAIN.h"

#include "tests/support/TempDir.h"

#include <QApplication>
#include <QLineEdit>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A thousand files take a few milliseconds, on which a flush's ups and
// downs weigh more: more pairs give its median the steadiness of the others.
int Rounds(int count)
{
    return count >= 10000 ? 7 : 31;
}
// The wait after Yes may cost this much more than the listing and the
// write: on top of them the plan makes every row's new name and target and
// reads each file's status through its folder, opened once (the birth time
// and file-system identity by which a restore knows the file after a
// remount, which a listing does not give). A part of it that grew faster
// than the listing would pass the target at the larger counts.
constexpr double Target = 2.5;

double MsBetween(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Answers Yes and notes when.
class TimedYes : public bench::AnswerYes {
public:
    Clock::time_point answered;
    bool confirm(const std::string& text, const std::string& caption) override
    {
        const bool yes = AnswerYes::confirm(text, caption);
        answered = Clock::now();
        return yes;
    }
};

// Waits in a thread of its own for the first entry moved out of a folder
// and notes when it came.
class FirstMove {
public:
    explicit FirstMove(const std::string& folder)
        : m_fd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        if (m_fd < 0 || ::inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_FROM) < 0) {
            std::perror("inotify");
            std::exit(1);
        }
        m_thread = std::thread([this] { wait(); });
    }
    ~FirstMove()
    {
        stop();
        ::close(m_fd);
    }
    // When the first move came; false when none has come.
    bool at(Clock::time_point& when)
    {
        stop();
        when = m_at;
        return m_seen;
    }

private:
    void wait()
    {
        pollfd ready { m_fd, POLLIN, 0 };
        while (!m_stop) {
            if (::poll(&ready, 1, 20) == 1) {
                m_at = Clock::now();
                m_seen = true;
                return;
            }
        }
    }

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    int m_fd;
    std::atomic<bool> m_stop { false };
    bool m_seen = false;
    Clock::time_point m_at;
    std::thread m_thread;
};

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "yes_bench: %s\n", what);
        std::exit(1);
    }
}

bool BenchYes(const std::string& base, int count)
{
    const testsupport::TempDir folder(base), settings(base);
    const std::vector<std::string> paths = bench::MakeFiles(folder.path(), count);
    std::vector<std::string> targets;
    targets.reserve(paths.size());
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/R%06d.jpg", i);
        targets.push_back(folder.path() + name);
    }
    const bench::PlatformDrop drop(bench::UriList(paths));
    const std::string planFile = settings / "plan.bench";

    TimedYes dialogs;
    TForm1 form({}, &dialogs);
    form.setSettingsFile(settings / "Renumbra.ini");
    form.show();
    form.Edit1->setText("R");
    form.Edit3->setText("6");
    bench::SettleEvents();

    bench::Pairs pairs;
    for (int round = 0; round < Rounds(count); ++round) {
        form.WMDropFiles(drop);
        bench::SettleEvents(std::chrono::milliseconds(50));
        const auto baseline = [&] {
            bench::ListFolder(folder.path());
            bench::WritePlanDurably(planFile, paths, targets);
        };
        double yesMs = 0;
        const auto convert = [&] {
            FirstMove firstMove(folder.path());
            form.Button2Click();
            Clock::time_point renamed;
            Require(firstMove.at(renamed), "no file was renamed");
            yesMs = MsBetween(dialogs.answered, renamed);
        };
        double baselineMs = 0;
        if (round % 2 == 0) {
            baselineMs = bench::TimeMs(baseline);
            convert();
        } else {
            convert();
            baselineMs = bench::TimeMs(baseline);
        }
        pairs.add(yesMs, baselineMs);
        Require(dialogs.notices == 0 && form.table().cell(core::FileTable::Result, 1) != "",
            "the conversion refused");
        form.KU1Click();
        Require(form.table().cell(core::FileTable::Result, 1).empty(), "the undo left a row unrestored");
    }
    return bench::PrintFigure("yes to rename", count, pairs, Target);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string base = argc > 1 ? argv[1] : RENUMBRA_BENCH_DIR;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    QApplication::setCursorFlashTime(0);
    bench::PrintHeader();
    bool ok = true;
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = { 1000, 100000, 300000 };
    for (const int count : counts)
        ok = BenchYes(base, count) && ok;
    return ok ? 0 : 2;
}
