// The planned names in column 2 with N files in one folder: how long a
// keystroke in the side panel takes to show the visible rows' new plan
// (names, the check against earlier rows and the look on disk), and how
// long a page of scrolling takes, each with the grid's repaint. Both must
// stay within one frame (16 ms). The same keystroke with the option off is
// printed beside them: the cost of the grid alone.
//
//   plan_bench [N]     (default 100000)
#include "bench/AnswerYes.h"
#include "bench/BenchFiles.h"
#include "bench/BenchReport.h"
#include "bench/PlatformDrop.h"

#include "app/FileGrid.h"
#include "app/FileTableModel.h"
#include "app/MAIN.h"
#include "app/PlannedNames.h"

#include "tests/support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One frame at 60 Hz.
constexpr double FrameMs = 16.0;
constexpr int Runs = 31;

// The median and the slowest of several timings.
struct Spread {
    double median;
    double slowest;
};

template <typename Body> Spread Measure(Body&& body)
{
    std::vector<double> ms;
    for (int i = 0; i < Runs; ++i) {
        ms.push_back(bench::TimeMs(body));
        QApplication::processEvents(); // untimed: anything the run left queued
    }
    std::sort(ms.begin(), ms.end());
    return { ms[ms.size() / 2], ms.back() };
}

bool Print(const char* name, long n, const Spread& spread)
{
    const bool ok = bench::PrintFigure(name, n, spread.median, FrameMs, 1.0);
    std::printf("  (median of %d; slowest %.2f ms; baseline_ms is the frame budget)\n", Runs, spread.slowest);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;

    const testsupport::TempDir scratch("/tmp");
    const std::string& folder = scratch.path();
    const bench::PlatformDrop drop(bench::UriList(bench::MakeFiles(folder, count)));
    // Names a plan of "img" with three digits takes, so the look on disk finds some.
    for (int i = 0; i < 1000; i += 3)
        ::close(::open((folder + "/img" + std::to_string(1000 + i).substr(1) + ".jpg").c_str(),
            O_CREAT | O_WRONLY, 0644));

    bench::AnswerYes dialogs;
    TForm1 form({}, &dialogs);
    form.show();
    form.setClientSize(TForm1::MaxClientWidth, 1000); // about sixty rows in view
    QApplication::processEvents();
    form.WMDropFiles(drop);
    QApplication::processEvents();
    form.Edit1->setText("img");
    form.Edit3->setText("3");

    FileGrid& grid = *form.SG1;
    QWidget& view = *grid.viewport();
    QScrollBar& scroll = *grid.verticalScrollBar();
    int start = 1;
    // A keystroke: a new start number, then the grid's repaint.
    const auto keystroke = [&] {
        form.Edit2->setText(QString::number(++start));
        view.repaint();
    };

    bool ok = true;
    std::printf("rows in view: %d\n", grid.rowAt(view.height() - 1) - grid.rowAt(0) + 1);
    bench::PrintHeader();
    const Spread off = Measure(keystroke);
    std::printf("%-14s %8d %11.2f  (the option off: the grid alone)\n", "key, no plan", count, off.median);

    const double first = bench::TimeMs([&] {
        form.plannedNames().setShown(true);
        view.repaint();
    });
    std::printf("%-14s %8d %11.2f  (once per list: rows grouped by folder and extension)\n", "first showing",
        count, first);

    ok &= Print("key, top", count, Measure(keystroke));
    scroll.setValue(scroll.maximum() / 2);
    QApplication::processEvents();
    ok &= Print("key, middle", count, Measure(keystroke));
    const int middle = grid.rowAt(0);
    std::printf("  row %d reads %s (%s)\n", middle + 1,
        form.model().data(form.model().index(middle, 2)).toString().toUtf8().constData(),
        form.model().data(form.model().index(middle, 2), Qt::ToolTipRole).toString().toUtf8().constData());
    form.Edit3->setText("1");
    ok &= Print("key, 1 digit", count, Measure(keystroke));
    form.Edit3->setText("3");

    // A page down from the top, again and again.
    scroll.setValue(0);
    QApplication::processEvents();
    ok &= Print("page down", count, Measure([&] {
        scroll.setValue(scroll.value() + scroll.pageStep());
        view.repaint();
    }));

    // A chain through the whole list: each file's new name is the name of
    // the file above it, and the first one's is taken outside the list, so
    // every row fails because the one above keeps its name. The keystroke
    // switches the start number between that and a start that frees the
    // chain; the rows in view are at the bottom, where the whole list above
    // decides them.
    const testsupport::TempDir chainScratch("/tmp");
    std::vector<std::string> chain;
    const auto numbered = [&](int i) {
        char name[32];
        std::snprintf(name, sizeof name, "/K%06d.jpg", i);
        return chainScratch.path() + name;
    };
    for (int i = 0; i < count; ++i) {
        chain.push_back(numbered(i + 2));
        ::close(::open(chain.back().c_str(), O_CREAT | O_WRONLY, 0644));
    }
    ::close(::open(numbered(1).c_str(), O_CREAT | O_WRONLY, 0644));
    form.WMDropFiles(bench::PlatformDrop(bench::UriList(chain)));
    QApplication::processEvents();
    form.Edit1->setText("K");
    form.Edit3->setText("6");
    scroll.setValue(scroll.maximum());
    QApplication::processEvents();
    bool freed = false;
    ok &= Print("key, chain", count, Measure([&] {
        freed = !freed;
        form.Edit2->setText(freed ? "0" : "1");
        view.repaint();
    }));
    const int last = form.table().rowCount() - 2;
    form.Edit2->setText("1");
    std::printf("  row %d reads %s (%s)\n", last + 1,
        form.model().data(form.model().index(last, 2)).toString().toUtf8().constData(),
        form.model().data(form.model().index(last, 2), Qt::ToolTipRole).toString().toUtf8().constData());

    return ok ? 0 : 1;
}
