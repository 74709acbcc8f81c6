// Drives the main window on the offscreen platform with N files (load by a
// drop, name sort, date sort, conversion, undo) and prints each command's
// time against the same core operation on a table without a window.
// The window should cost little more than the core: it tells the view once
// per command, however many rows there are.
//
// Then the program's folder of work: a start inside a folder of N files
// (time to a settled window, peak memory) against a start inside an empty
// folder, and the conversion of N/2 files started inside their folder
// against the same conversion started elsewhere. Each of those runs is a
// fresh process of this program (--start, --convert). Every figure pairs its
// timings with the baseline's, back to back.
//
//   window_bench [N]     (default 100000)
#include "bench/AnswerYes.h"
#include "bench/BenchFiles.h"
#include "bench/BenchReport.h"
#include "bench/EventsSettle.h"
#include "bench/PlatformDrop.h"
#include "bench/ProcessMemory.h"

#include "app/DroppedPaths.h"
#include "app/MAIN.h"
#include "core/Conversion.h"
#include "core/Loading.h"
#include "core/Sorting.h"
#include "core/Undo.h"
#include "platform/ExecutablePath.h"

#include "tests/support/TempDir.h"

#include <QApplication>
#include <QLineEdit>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The window's target: a command costs at most this much more than the core.
constexpr double Target = 1.2;
// Where the program starts costs nothing: a start inside a large folder
// against one inside an empty folder, and a conversion inside the files'
// folder against one started elsewhere.
constexpr double StartTarget = 1.2;
constexpr double StartMemoryTarget = 10 << 20;
constexpr double ConvertInsideTarget = 1.05;
// Runs of each kind; the window's commands are timed as often.
constexpr int FolderRuns = 5;

double MsSince(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// A main window as the program starts it, its settings file in `settings`
// (an empty folder: every default).
struct StartedWindow {
    StartedWindow(const std::string& settings, core::Dialogs* dialogs)
        : form({}, dialogs)
    {
        form.setSettingsFile(settings + "/Renumbra.ini");
        form.show();
    }
    TForm1 form;
};

// --start SETTINGS: prints the milliseconds from the process's start to a
// settled window, and the peak resident set in bytes.
int StartRun(int argc, char** argv, Clock::time_point start)
{
    QApplication application(argc, argv);
    QApplication::setCursorFlashTime(0); // no blinking caret to keep the loop busy
    StartedWindow window(argv[2], nullptr);
    // A folder listing in another thread may take a while to post its
    // first results back: wait out a longer quiet spell.
    const Clock::time_point settled = bench::SettleEvents(std::chrono::milliseconds(1500));
    std::printf("%.3f %.0f\n", MsSince(start, settled), bench::StatusBytes("VmHWM"));
    return 0;
}

// --convert SETTINGS FOLDER COUNT: loads the COUNT files of FOLDER by a
// drop, converts them and prints the milliseconds until the window has
// settled, then undoes the conversion.
int ConvertRun(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setCursorFlashTime(0);
    bench::AnswerYes dialogs;
    StartedWindow window(argv[2], &dialogs);
    const std::string folder = argv[3];
    const int count = std::atoi(argv[4]);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back(folder + "/img" + std::to_string(i) + ".jpg");
    window.form.WMDropFiles(bench::PlatformDrop(bench::UriList(paths)));
    window.form.Edit1->setText("R");
    window.form.Edit3->setText("6");
    bench::SettleEvents();
    const Clock::time_point start = Clock::now();
    window.form.Button2Click();
    const Clock::time_point settled = bench::SettleEvents();
    const bool converted = window.form.table().cell(core::FileTable::Result, 1) != "";
    window.form.KU1Click();
    bench::SettleEvents();
    const bool restored = window.form.table().cell(core::FileTable::Result, 1).empty();
    std::printf("%.3f\n", converted && restored && dialogs.notices == 0 ? MsSince(start, settled) : -1.0);
    return 0;
}

// Runs this program again with `arguments` inside `folder`; the numbers it printed.
std::vector<double> RunInside(const std::string& folder, const std::string& arguments)
{
    const std::string command
        = "cd '" + folder + "' && exec '" + platform::ExecutablePath() + "' " + arguments;
    std::vector<double> numbers;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return numbers;
    double number = 0;
    while (std::fscanf(pipe, "%lf", &number) == 1)
        numbers.push_back(number);
    ::pclose(pipe);
    return numbers;
}

// The start and conversion figures: runs inside and elsewhere in pairs,
// back to back, which one goes first taking turns.
bool FolderFigures(int count)
{
    const testsupport::TempDir largeDir("/tmp"), emptyDir("/tmp"), settingsDir("/tmp"), photosDir("/tmp");
    const std::string &large = largeDir.path(), &empty = emptyDir.path(), &settings = settingsDir.path(),
                      &photos = photosDir.path();
    bench::MakeFiles(large, count);
    const int converted = count / 2;
    bench::MakeFiles(photos, converted);
    const std::string start = "--start " + settings;
    const std::string convert = "--convert " + settings + " " + photos + " " + std::to_string(converted);

    bench::Pairs starts, conversions;
    double peakLarge = 1e300, peakEmpty = 1e300;
    bool ran = true;
    for (int run = 0; run < FolderRuns; ++run) {
        const bool insideFirst = run % 2 == 1;
        std::vector<double> inside, elsewhere;
        for (const bool in : { insideFirst, !insideFirst }) {
            (in ? inside : elsewhere) = RunInside(in ? large : empty, start);
        }
        ran &= inside.size() == 2 && elsewhere.size() == 2;
        if (inside.size() == 2 && elsewhere.size() == 2) {
            starts.add(inside[0], elsewhere[0]);
            peakLarge = std::min(peakLarge, inside[1]);
            peakEmpty = std::min(peakEmpty, elsewhere[1]);
        }
        for (const bool in : { insideFirst, !insideFirst }) {
            (in ? inside : elsewhere) = RunInside(in ? photos : empty, convert);
        }
        ran &= inside.size() == 1 && elsewhere.size() == 1 && inside[0] >= 0 && elsewhere[0] >= 0;
        if (inside.size() == 1 && elsewhere.size() == 1)
            conversions.add(inside[0], elsewhere[0]);
    }
    if (!ran) {
        std::printf("a start or conversion run failed: the figures do not count\n");
        return false;
    }
    bool ok = bench::PrintFigure("start inside", count, starts, StartTarget);
    ok &= bench::PrintGrowthFigure("start memory", count, peakLarge, peakEmpty, StartMemoryTarget);
    ok &= bench::PrintFigure("convert inside", converted, conversions, ConvertInsideTarget);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    const Clock::time_point processStart = Clock::now();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc == 3 && std::strcmp(argv[1], "--start") == 0)
        return StartRun(argc, argv, processStart);
    if (argc == 5 && std::strcmp(argv[1], "--convert") == 0)
        return ConvertRun(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    bool folderFiguresOk = true;
    {
        bench::PrintHeader();
        folderFiguresOk = FolderFigures(count);
    }
    QApplication application(argc, argv);

    const testsupport::TempDir folder("/tmp");
    const std::vector<std::string> paths = bench::MakeFiles(folder.path(), count);
    const QByteArray uriList = bench::UriList(paths);
    const bench::PlatformDrop drop(uriList);

    bench::AnswerYes dialogs;
    TForm1 form({}, &dialogs);
    form.show();
    QApplication::processEvents();
    form.Edit1->setText("R");
    form.Edit3->setText("6");

    core::FileTable table;
    core::ListState state;
    core::ListView view;
    core::ListModes modes;
    core::Progress progress;
    core::BatchJournal journal;
    const core::ListContext list { table, state, view, modes, dialogs, progress, journal };
    bench::FixedPanel panel("R", "1", "6");

    // Each window command includes the repaint that follows it.
    const auto windowMs = [&](auto&& command) {
        return bench::TimeMs([&] {
            command();
            QApplication::processEvents();
        });
    };

    bool ok = folderFiguresOk;
    bench::Pairs loads, nameSorts, dateSorts, converts, undos;
    bool restored = true;
    for (int round = 0; round < FolderRuns; ++round) {
        std::vector<std::string> input = paths; // the load takes its list over
        bench::AddPair(
            loads, round, [&] { windowMs([&] { form.WMDropFiles(drop); }); },
            [&] { core::LoadDroppedPaths(list, std::move(input)); });
        bench::AddPair(
            nameSorts, round, [&] { windowMs([&] { form.KS2Click(); }); }, [&] { core::SortByName(list); });
        bench::AddPair(
            dateSorts, round, [&] { windowMs([&] { form.K6Click(); }); }, [&] { core::SortByDate(list); });
        // The same files: one side converts and undoes, then the other.
        double coreConvert = 0, coreUndo = 0, windowConvert = 0, windowUndo = 0;
        for (const bool bare : { round % 2 == 0, round % 2 != 0 }) {
            if (bare) {
                coreConvert = bench::TimeMs([&] { core::Convert(list, panel); });
                coreUndo = bench::TimeMs([&] { core::UndoAll(list); });
            } else {
                windowConvert = windowMs([&] { form.Button2Click(); });
                windowUndo = windowMs([&] { form.KU1Click(); });
            }
        }
        converts.add(windowConvert, coreConvert);
        undos.add(windowUndo, coreUndo);
        // Both undos put every file back.
        restored &= form.table().cell(core::FileTable::Result, 1).empty()
            && table.cell(core::FileTable::Result, 1).empty();
    }
    ok &= bench::PrintFigure("load", count, loads, Target);
    std::printf("  of which reading the dropped URLs: %.2f ms\n", bench::TimeMs([&] {
        app::PathsFromUriList({ uriList.constData(), size_t(uriList.size()) });
    }));
    ok &= bench::PrintFigure("name sort", count, nameSorts, Target);
    ok &= bench::PrintFigure("date sort", count, dateSorts, Target);
    ok &= bench::PrintFigure("convert", count, converts, Target);
    ok &= bench::PrintFigure("undo", count, undos, Target);

    if (!restored || dialogs.notices != 0)
        std::printf("a command refused or an undo failed: the figures do not count\n");
    return restored && dialogs.notices == 0 && ok ? 0 : 1;
}
