// Drives the main window on the offscreen platform with N files (load by a
// drop, name sort, date sort, conversion, undo) and prints each command's
// time against the same core operation on a table without a window.
// The window should cost little more than the core: it tells the view once
// per command, however many rows there are.
//
//   window_bench [N]     (default 100000)
#include "Conversion.h"
#include "DroppedPaths.h"
#include "Loading.h"
#include "MAIN.h"
#include "Sorting.h"
#include "Undo.h"

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Says Yes to every question and never shows a dialog.
class YesDialogs : public core::Dialogs {
public:
    bool confirm(const std::string&, const std::string&) override { return true; }
    void inform(const std::string&, const std::string&) override { }
    std::vector<std::string> chooseFiles() override { return {}; }
    void setChooserFolder(const std::string&) override { }
};

class FixedPanel : public core::SidePanel {
public:
    std::string fixedString() const override { return "R"; }
    std::string startNumber() const override { return "1"; }
    void setStartNumber(const std::string&) override { }
    std::string digitCount() const override { return "6"; }
};

// A drop as the platform hands it over: the uri-list's bytes as they came.
// (A QMimeData filled by setData would keep a list of QUrl and encode it
// again on every read, a cost of the benchmark's own making.)
class PlatformDrop : public QMimeData {
public:
    explicit PlatformDrop(QByteArray uriList)
        : m_uriList(std::move(uriList))
    {
    }
    bool hasFormat(const QString& format) const override { return format == "text/uri-list"; }
    QStringList formats() const override { return { "text/uri-list" }; }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override
    {
        return format == "text/uri-list" ? QVariant(m_uriList) : QVariant();
    }

private:
    QByteArray m_uriList;
};

double Seconds(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(const char* command, double window, double core)
{
    std::printf("%-10s window %8.3f s   core %8.3f s   ratio %5.2f\n", command, window, core, window / core);
}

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
    const PlatformDrop drop(uriList);

    YesDialogs dialogs;
    TForm1 form({}, &dialogs);
    form.show();
    QApplication::processEvents();
    form.Edit1->setText("R");
    form.Edit3->setText("6");

    core::FileTable table;
    core::ListState state;
    core::ListHooks hooks;
    const core::ListContext list { table, state, hooks, dialogs };
    FixedPanel panel;

    // Each window command includes the repaint that follows it.
    const auto windowRun = [&](const std::function<void()>& command) {
        return Seconds([&] {
            command();
            QApplication::processEvents();
        });
    };

    std::printf("%d files\n", count);
    const double coreLoad = Seconds([&] { core::LoadDroppedPaths(list, paths); });
    Report("load", windowRun([&] { form.WMDropFiles(drop); }), coreLoad);
    std::printf("  of which reading the dropped URLs: %.3f s\n",
        Seconds([&] { app::PathsFromUriList({ uriList.constData(), size_t(uriList.size()) }); }));
    Report("name sort", windowRun([&] { form.KS2Click(); }), Seconds([&] { core::SortByName(list); }));
    Report("date sort", windowRun([&] { form.K6Click(); }), Seconds([&] { core::SortByDate(list); }));
    // The same files: the core converts and undoes first, then the window.
    const double coreConvert = Seconds([&] { core::Convert(list, panel); });
    const double coreUndo = Seconds([&] { core::UndoAll(list); });
    const double windowConvert = windowRun([&] { form.Button2Click(); });
    const double windowUndo = windowRun([&] { form.KU1Click(); });
    Report("convert", windowConvert, coreConvert);
    Report("undo", windowUndo, coreUndo);

    // Both undos put every file back.
    const bool restored = form.table().cell(core::FileTable::Result, 1).empty() && table.cell(core::FileTable::Result, 1).empty();
    for (const auto& path : paths)
        ::unlink(path.c_str());
    ::rmdir(folder.c_str());
    return restored ? 0 : 1;
}
