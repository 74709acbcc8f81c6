// The memory a loaded list costs: N rows entered into the table by the core
// alone, by the main window from its command line (less the same window
// started empty), and by a shown main window from a drop (which holds the
// decoded paths while the table fills). Each case runs in a child process
// of its own, whose peak resident set is reset just before the load; the
// figure is that peak's growth less the bytes of the rows' texts, per row.
//
//   memory_bench [N]     (default 100000)
#include "bench/AnswerYes.h"
#include "bench/BenchReport.h"
#include "bench/PlatformDrop.h"
#include "bench/ProcessMemory.h"

#include "app/MAIN.h"
#include "core/FileTable.h"
#include "core/Loading.h"

#include <QApplication>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// What a row may cost beyond its texts: the cells' string objects and
// their allocations' bookkeeping.
constexpr double TargetPerRow = 200;

// The bytes of every text of the data rows.
double TextBytes(const core::FileTable& table)
{
    double bytes = 0;
    for (int r = 1; r < table.rowCount(); ++r)
        for (int c = 0; c < core::FileTable::ColumnCount; ++c)
            bytes += double(table.cell(c, r).size());
    return bytes;
}

struct Measure {
    double peakGrowth = 0;
    double textBytes = 0;
    int rows = 0;
};

// Runs `load` in a child process after `prepare`, measuring the peak growth
// of its resident set; `load` returns the table it filled.
Measure InChild(const std::function<void()>& prepare, const std::function<const core::FileTable&()>& load)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        std::exit(1);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe[0]);
        prepare();
        Measure m;
        if (!bench::ResetPeak())
            ::_exit(3);
        const double before = bench::StatusBytes("VmRSS");
        const core::FileTable& table = load();
        m.peakGrowth = bench::StatusBytes("VmHWM") - before;
        m.textBytes = TextBytes(table);
        m.rows = table.rowCount() - 1;
        if (::write(pipe[1], &m, sizeof m) != sizeof m)
            ::_exit(4);
        ::_exit(0);
    }
    ::close(pipe[1]);
    Measure m;
    const bool got = ::read(pipe[0], &m, sizeof m) == sizeof m;
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "memory_bench: a measuring child failed (status %d)\n", status);
        std::exit(1);
    }
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;

    char pattern[] = "/tmp/renumbra-memory-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    std::vector<std::string> paths;
    QByteArray uriList;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/IMG_%07d.jpg", i);
        paths.push_back(folder + name);
        ::close(::open(paths.back().c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        uriList += QUrl::fromLocalFile(QString::fromStdString(paths.back())).toEncoded() + "\r\n";
    }

    // State the children share: made before the peak is reset, so only the
    // load itself is measured.
    std::unique_ptr<QApplication> application;
    bench::AnswerYes dialogs;
    std::unique_ptr<TForm1> form;
    core::FileTable table;
    core::ListView view;
    core::Progress progress;
    const auto startQt = [&] {
        application = std::make_unique<QApplication>(argc, argv);
        // A first window warms up styles, fonts and the offscreen platform.
        TForm1({}, &dialogs).show();
        QApplication::processEvents();
    };

    bool ok = true;
    bench::PrintMemoryHeader();
    const Measure core = InChild([] {},
        [&]() -> const core::FileTable& {
            core::LoadCommandLine(table, view, progress, paths);
            return table;
        });
    ok &= bench::PrintMemoryFigure("rows, core", core.rows, core.peakGrowth, core.textBytes, TargetPerRow);

    // A window started with these arguments, less the same window started
    // without any: the window's own widgets are no cost of the rows.
    const auto startWith = [&](const std::vector<std::string>& arguments) {
        return InChild(startQt, [&]() -> const core::FileTable& {
            form = std::make_unique<TForm1>(arguments, &dialogs);
            form->show();
            QApplication::processEvents();
            return form->table();
        });
    };
    const Measure emptyWindow = startWith({});
    const Measure commandLine = startWith(paths);
    ok &= bench::PrintMemoryFigure("rows, cmdline", commandLine.rows,
        commandLine.peakGrowth - emptyWindow.peakGrowth, commandLine.textBytes, TargetPerRow);

    const bench::PlatformDrop drop(uriList);
    const Measure dropped = InChild(
        [&] {
            startQt();
            form = std::make_unique<TForm1>(std::vector<std::string> {}, &dialogs);
            form->show();
            QApplication::processEvents();
        },
        [&]() -> const core::FileTable& {
            form->WMDropFiles(drop);
            QApplication::processEvents();
            return form->table();
        });
    ok &= bench::PrintMemoryFigure(
        "rows, drop", dropped.rows, dropped.peakGrowth, dropped.textBytes, TargetPerRow);

    for (const std::string& path : paths)
        ::unlink(path.c_str());
    ::rmdir(folder.c_str());
    const bool allRows = core.rows == count && commandLine.rows == count && dropped.rows == count;
    if (!allRows)
        std::printf("a load lost rows: the figures do not count\n");
    return ok && allRows ? 0 : 1;
}
