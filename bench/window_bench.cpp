// Drives the main window on the offscreen platform with N files (load by a
// drop, name sort, date sort, conversion, undo) and prints each command's
// time against the same core operation on a table without a window.
// The window should cost little more than the core: it tells the view once
// per command, however many rows there are.
//
//   window_bench [N]     (default 100000)
#include "AnswerYes.h"
#include "BenchReport.h"
#include "PlatformDrop.h"

#include "Conversion.h"
#include "DroppedPaths.h"
#include "Loading.h"
#include "MAIN.h"
#include "Sorting.h"
#include "Undo.h"

#include <QApplication>
#include <QLineEdit>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The window's target: a command costs at most this much more than the core.
constexpr double Target = 1.2;

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;

    char pattern[] = "/tmp/renumbra-window-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    std::vector<std::string> paths;
    QByteArray uriList;
    for (int i = 0; i < count; ++i) {
        paths.push_back(folder + "/img" + std::to_string((i * 7919) % count) + ".jpg");
        ::close(::open(paths.back().c_str(), O_CREAT | O_WRONLY, 0644));
        uriList += QUrl::fromLocalFile(QString::fromStdString(paths.back())).toEncoded() + "\r\n";
    }
    const bench::PlatformDrop drop(uriList);

    bench::AnswerYes dialogs;
    TForm1 form({}, &dialogs);
    form.show();
    QApplication::processEvents();
    form.Edit1->setText("R");
    form.Edit3->setText("6");

    core::FileTable table;
    core::ListState state;
    core::ListHooks hooks;
    const core::ListContext list { table, state, hooks, dialogs };
    bench::FixedPanel panel("R", "1", "6");

    // Each window command includes the repaint that follows it.
    const auto windowMs = [&](auto&& command) {
        return bench::TimeMs([&] {
            command();
            QApplication::processEvents();
        });
    };

    bool ok = true;
    bench::PrintHeader();
    std::vector<std::string> input = paths; // the load takes its list over
    const double coreLoad = bench::TimeMs([&] { core::LoadDroppedPaths(list, std::move(input)); });
    ok &= bench::PrintFigure("load", count, windowMs([&] { form.WMDropFiles(drop); }), coreLoad, Target);
    std::printf("  of which reading the dropped URLs: %.2f ms\n",
        bench::TimeMs([&] { app::PathsFromUriList({ uriList.constData(), size_t(uriList.size()) }); }));
    const double coreName = bench::TimeMs([&] { core::SortByName(list); });
    ok &= bench::PrintFigure("name sort", count, windowMs([&] { form.KS2Click(); }), coreName, Target);
    const double coreDate = bench::TimeMs([&] { core::SortByDate(list); });
    ok &= bench::PrintFigure("date sort", count, windowMs([&] { form.K6Click(); }), coreDate, Target);
    // The same files: the core converts and undoes first, then the window.
    const double coreConvert = bench::TimeMs([&] { core::Convert(list, panel); });
    const double coreUndo = bench::TimeMs([&] { core::UndoAll(list); });
    ok &= bench::PrintFigure("convert", count, windowMs([&] { form.Button2Click(); }), coreConvert, Target);
    ok &= bench::PrintFigure("undo", count, windowMs([&] { form.KU1Click(); }), coreUndo, Target);

    // Both undos put every file back.
    const bool restored = form.table().cell(core::FileTable::Result, 1).empty() && table.cell(core::FileTable::Result, 1).empty();
    for (const auto& path : paths)
        ::unlink(path.c_str());
    ::rmdir(folder.c_str());
    if (!restored || dialogs.notices != 0)
        std::printf("a command refused or an undo failed: the figures do not count\n");
    return restored && dialogs.notices == 0 && ok ? 0 : 1;
}
