// The settings file at its extremes, through the main window.
//
// - start 100MB ini: a main window started with a 100 MB settings file (too
//   large: not read, the defaults, one message) against one started with no
//   file that then shows one message box; also held to 1 s outright.
// - start 16MiB ini: the largest file that is read, against a start with a
//   small file plus one bare read of the same bytes.
// - close 16MiB ini: the close (every key in one replace) against one read
//   of the file and one bare durable replace of the same bytes (write,
//   fsync, rename, folder fsync), the floor of any durable save that keeps
//   the file's other lines. The close of a 100 MB file leaves it alone.
// - ini commit 100MB: IniFile's batch write itself on 100 MB, limit raised,
//   22 keys, against the same floor; also held to 2 s outright.
// The flushes each write makes are counted by the program and printed.
//
//   settings_bench [folder]      (default: the benchmark's build folder)
//   settings_bench --one-close folder
//       one start and one close of the main window with a 16 MiB settings
//       file in `folder`, nothing else, so that a system-call count sees
//       only them:  strace -f -c -e trace=fsync,fdatasync,rename settings_bench --one-close /tmp
#include "bench/AnswerYes.h"
#include "bench/BenchReport.h"

#include "app/MAIN.h"
#include "ui/ErrorGuard.h"
#include "platform/FileDescriptor.h"
#include "platform/FileIo.h"
#include "platform/IniFile.h"
#include "shell/Settings.h"

#include "tests/support/TempDir.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QEvent>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int Repeats = 3;

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "settings_bench: %s\n", what);
        std::exit(3);
    }
}

// A settings file of about `bytes`: the program's sections first, then a
// hand-written section of many lines, as a file grown by some other tool.
std::string SettingsText(size_t bytes)
{
    std::string text = "[IMG VIEW]\nIMGFLG=1\n[SCALE]\nSCALE=4\n[LOCATE]\nMAINX=50\nMAINY=60\n[NOTES]\n";
    text.reserve(bytes + 64);
    for (size_t i = 0; text.size() < bytes; ++i)
        text += "note" + std::to_string(i) + "=some words a tool wrote here\n";
    return text;
}

// A durable write of `text` to `path`.
void BareReplace(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".bare";
    {
        const platform::FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        Require(fd.valid() && platform::WriteAll(fd.get(), text) && ::fsync(fd.get()) == 0, "the bare write failed");
    }
    Require(::rename(temporary.c_str(), path.c_str()) == 0, "the bare rename failed");
    platform::SyncFolder(platform::FolderOf(path));
}

// The floor of a durable save of `text` to `path`: one read of the old
// file, then the new one written in its place.
void ReadAndReplace(const std::string& path, const std::string& text)
{
    {
        const platform::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        Require(fd.valid() && platform::ReadAll(fd.get()), "the bare read failed");
    }
    BareReplace(path, text);
}

// Presses OK on every message box that comes up while it lives, as soon as
// the box is shown (a queued click, taken by the box's own event loop), so
// that no polling adds its delay to a timing.
class AnswerBoxes : public QObject {
public:
    AnswerBoxes() { QApplication::instance()->installEventFilter(this); }
    ~AnswerBoxes() override { QApplication::instance()->removeEventFilter(this); }
    int boxes = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                ++boxes;
                QMetaObject::invokeMethod(box->button(QMessageBox::Ok), &QPushButton::click, Qt::QueuedConnection);
            }
        return false;
    }
};

struct Run {
    double startMs = 0, closeMs = 0;
    int boxes = 0;
    platform::FlushTally closeFlushes;
};

// One run of the main window with the settings file at `ini`; `alsoAtStart`
// runs as part of the start.
Run WindowRun(const std::string& ini, void (*alsoAtStart)() = nullptr)
{
    Run run;
    AnswerBoxes answer;
    bench::AnswerYes dialogs;
    TForm1 form({}, &dialogs);
    form.setSettingsFile(ini);
    run.startMs = bench::TimeMs([&] {
        form.show();
        if (alsoAtStart)
            alsoAtStart();
        QApplication::processEvents();
    });
    form.move(70, 80);
    const platform::FlushTally before = platform::FlushesSoFar();
    run.closeMs = bench::TimeMs([&] {
        form.close();
        QApplication::processEvents();
    });
    const platform::FlushTally after = platform::FlushesSoFar();
    run.closeFlushes = { after.files - before.files, after.folders - before.folders };
    run.boxes = answer.boxes;
    return run;
}

// Prints `ms` against an outright limit as one figure: the limit stands in
// the baseline column and the ratio must be at most 1.
bool PrintLimit(const char* name, long n, double ms, double limitMs)
{
    return bench::PrintFigure(name, n, ms, limitMs, 1.0);
}

void PrintFlushes(const platform::FlushTally& flushes, int boxes)
{
    std::printf("  flushes: %llu of the file, %llu of its folder; %d message box(es)\n",
        static_cast<unsigned long long>(flushes.files), static_cast<unsigned long long>(flushes.folders), boxes);
}

// Window runs of `ini` and of `other` (with `otherAtStart`) in pairs, back to
// back, the other first in every other pair.
template <typename Measure>
bench::Pairs WindowPairs(int rounds, const std::string& ini, const std::string& other,
    void (*otherAtStart)(), Measure measure, Run& last)
{
    bench::Pairs pairs;
    for (int k = 0; k < rounds; ++k) {
        double ms = 0, baselineMs = 0;
        if (k % 2 == 0) {
            baselineMs = measure(WindowRun(other, otherAtStart));
            last = WindowRun(ini);
            ms = measure(last);
        } else {
            last = WindowRun(ini);
            ms = measure(last);
            baselineMs = measure(WindowRun(other, otherAtStart));
        }
        pairs.add(ms, baselineMs);
    }
    return pairs;
}

bool StartFigures(const std::string& base)
{
    bool ok = true;
    const auto startMs = [](const Run& run) { return run.startMs; };
    {
        const testsupport::TempDir large(base), none(base);
        const std::string ini = large / "Renumbra.ini";
        BareReplace(ini, SettingsText(size_t(100) << 20));
        // The other start shows the same message, so both pay for its box.
        static std::string message;
        message = shell::SettingsTooLargeMessage(ini);
        Run last;
        const bench::Pairs pairs = WindowPairs(
            8 * Repeats, ini, none / "Renumbra.ini", [] { app::ShowErrorBox(message); }, startMs, last);
        Require(last.boxes == 1, "a start with a file too large to read gave no single message");
        ok &= bench::PrintFigure("start 100MB ini", 100, pairs, 1.2);
        ok &= PrintLimit("start 100MB <=1s", 100, pairs.ms(), 1000);
    }
    {
        // The largest file read at the start, against a small one plus a bare
        // read of the same bytes.
        static std::string largest;
        const testsupport::TempDir big(base), small(base);
        largest = big / "Renumbra.ini";
        BareReplace(largest, SettingsText(platform::MaxIniFileBytes - 4096));
        BareReplace(small / "Renumbra.ini", SettingsText(100));
        Run last;
        const bench::Pairs pairs = WindowPairs(2 * Repeats, largest, small / "Renumbra.ini", [] {
            // One read of the whole file into a buffer of its size.
            const platform::FileDescriptor fd(::open(largest.c_str(), O_RDONLY | O_CLOEXEC));
            struct stat st;
            Require(fd.valid() && ::fstat(fd.get(), &st) == 0, "the bare read failed");
            std::string bytes(size_t(st.st_size), '\0');
            Require(platform::ReadAt(fd.get(), 0, bytes.data(), bytes.size()) == bytes.size(), "the bare read failed");
        }, startMs, last);
        Require(last.boxes == 0, "a start with the largest file read gave a message");
        ok &= bench::PrintFigure("start 16MiB ini", 16, pairs, 1.5);
    }
    return ok;
}

bool CloseFigure(const char* name, const testsupport::TempDir& dir, size_t bytes, bool written)
{
    const std::string ini = dir / "Renumbra.ini", text = SettingsText(bytes);
    bench::Pairs pairs;
    Run last;
    for (int k = 0; k < 2 * Repeats; ++k) {
        BareReplace(ini, text);
        const double baselineMs = bench::TimeMs([&] { ReadAndReplace(ini, text); });
        last = WindowRun(ini);
        pairs.add(last.closeMs, baselineMs);
        const std::string now = testsupport::readFile(ini);
        Require(written ? now.find("MAINX=70\n") != std::string::npos : now == text,
            written ? "the close did not write the file" : "the close touched a file too large to read");
    }
    const bool ok = bench::PrintFigure(name, long(bytes >> 20), pairs, 1.5);
    PrintFlushes(last.closeFlushes, last.boxes);
    return ok;
}

bool CommitFigures(const std::string& base)
{
    // IniFile's own batch write on 100 MB: read once, 22 keys, one replace.
    const testsupport::TempDir dir(base);
    const std::string ini = dir / "Renumbra.ini", text = SettingsText(size_t(100) << 20);
    BareReplace(ini, text);
    platform::FlushTally flushes;
    const bench::Pairs pairs = bench::TimePairs(
        2 * Repeats,
        [&] {
            const platform::FlushTally before = platform::FlushesSoFar();
            platform::IniFile file(ini, size_t(128) << 20);
            for (int key = 0; key < 22; ++key)
                file.set(key < 10 ? "LOCATE" : "DIR", "K" + std::to_string(key), std::to_string(key));
            Require(file.commit(), "the batch write failed");
            const platform::FlushTally after = platform::FlushesSoFar();
            flushes = { after.files - before.files, after.folders - before.folders };
        },
        [&] { ReadAndReplace(ini, text); });
    bool ok = bench::PrintFigure("ini commit 100MB", 100, pairs, 1.5);
    ok &= PrintLimit("commit 100MB<=2s", 100, pairs.ms(), 2000);
    PrintFlushes(flushes, 0);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    QApplication::setCursorFlashTime(0);
    if (argc == 3 && std::string(argv[1]) == "--one-close") {
        const testsupport::TempDir dir(argv[2]);
        // Written without a flush or a rename: what a count sees is the window's.
        const std::string ini = dir.write("Renumbra.ini", SettingsText(platform::MaxIniFileBytes - 4096));
        const platform::FlushTally before = platform::FlushesSoFar();
        const Run run = WindowRun(ini);
        const platform::FlushTally after = platform::FlushesSoFar();
        std::printf("one start and close: %.2f ms, %.2f ms\n", run.startMs, run.closeMs);
        PrintFlushes({ after.files - before.files, after.folders - before.folders }, run.boxes);
        return 0;
    }
    const std::string base = argc > 1 ? argv[1] : RENUMBRA_BENCH_DIR;
    bench::PrintHeader();
    bool ok = StartFigures(base);
    {
        const testsupport::TempDir dir(base);
        ok &= CloseFigure("close 16MiB ini", dir, platform::MaxIniFileBytes - 4096, true);
        ok &= CloseFigure("close 100MB ini", dir, size_t(100) << 20, false);
    }
    ok &= CommitFigures(base);
    return ok ? 0 : 2;
}
