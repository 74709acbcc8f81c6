// Times the shooting-time sort of N small JPEGs with camera EXIF (page-cached,
// each read for the first time) against a bare loop that opens each file,
// reads its first 64 KiB and closes it, on one thread: the sort alone, and
// what the user waits for, from the menu item "撮影日ソート" to the table
// repainted on the offscreen platform. Each figure is the median of pairs
// timed back to back, with its spread.
//
//   shooting_bench [folder]   (default: the benchmark's build folder)

#include "bench/AnswerYes.h"
#include "bench/BenchFiles.h"
#include "bench/BenchReport.h"
#include "bench/PlatformDrop.h"

#include "app/MAIN.h"

#include "core/FileTable.h"
#include "core/ListContext.h"
#include "core/Loading.h"
#include "core/ShootingSort.h"
#include "platform/ShootingTimes.h"
#include "tests/support/ExifFiles.h"

#include "tests/support/TempDir.h"

#include <QAction>
#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Repeats = 7;
constexpr size_t Window = 64 * 1024;

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "shooting_bench: %s\n", what);
        std::exit(3);
    }
}

// What a camera writes into a small JPEG, as the fields of one picture.
testsupport::ExifFields CameraFields()
{
    return {
        { "Exif.Image.Make", "Canon" },
        { "Exif.Image.Model", "Canon EOS R6" },
        { "Exif.Image.Orientation", "1" },
        { "Exif.Image.XResolution", "72/1" },
        { "Exif.Image.YResolution", "72/1" },
        { "Exif.Image.ResolutionUnit", "2" },
        { "Exif.Image.Software", "Firmware Version 1.8.1" },
        { "Exif.Image.DateTime", "2024:05:01 10:00:00" },
        { "Exif.Image.Artist", "" },
        { "Exif.Image.Copyright", "" },
        { "Exif.Photo.ExposureTime", "1/250" },
        { "Exif.Photo.FNumber", "56/10" },
        { "Exif.Photo.ExposureProgram", "3" },
        { "Exif.Photo.ISOSpeedRatings", "400" },
        { "Exif.Photo.ExifVersion", "48 50 51 50" },
        { "Exif.Photo.DateTimeOriginal", "2024:05:01 10:00:00" },
        { "Exif.Photo.DateTimeDigitized", "2024:05:01 10:00:00" },
        { "Exif.Photo.OffsetTime", "+09:00" },
        { "Exif.Photo.OffsetTimeOriginal", "+09:00" },
        { "Exif.Photo.SubSecTimeOriginal", "00" },
        { "Exif.Photo.ShutterSpeedValue", "8/1" },
        { "Exif.Photo.ApertureValue", "497/100" },
        { "Exif.Photo.ExposureBiasValue", "0/1" },
        { "Exif.Photo.MeteringMode", "5" },
        { "Exif.Photo.Flash", "16" },
        { "Exif.Photo.FocalLength", "50/1" },
        { "Exif.Photo.ColorSpace", "1" },
        { "Exif.Photo.PixelXDimension", "6000" },
        { "Exif.Photo.PixelYDimension", "4000" },
        { "Exif.Photo.WhiteBalance", "0" },
        { "Exif.Photo.LensModel", "RF50mm F1.8 STM" },
        { "Exif.Photo.BodySerialNumber", "123456789012" },
    };
}

// N pictures taken over a day, a few in the same second, listed in a
// shuffled order. One picture is written by exiv2; the others are its bytes
// with their own date and sub-seconds put in place.
std::vector<std::string> MakePictures(const testsupport::TempDir& dir, int n)
{
    const std::string model = dir / "model.jpg";
    testsupport::WritePicture(model, testsupport::PictureKind::Jpeg, CameraFields());
    const std::string bytes = testsupport::readFile(model);
    ::unlink(model.c_str());
    const std::string date = "2024:05:01 10:00:00";
    const size_t original
        = bytes.find(date + std::string(1, '\0') + date); // DateTimeOriginal, then Digitized
    const size_t subSeconds = bytes.find(std::string("00\0", 3), original + 2 * (date.size() + 1));
    Require(original != std::string::npos && subSeconds != std::string::npos, "no date field to vary");

    std::mt19937 random(20240501u + static_cast<unsigned>(n));
    std::vector<std::string> paths;
    paths.reserve(n);
    std::string picture = bytes;
    for (int i = 0; i < n; ++i) {
        const int second = (i / 3) % 86400; // three shots a second
        char stamp[32];
        std::snprintf(
            stamp, sizeof stamp, "2024:05:01 %02d:%02d:%02d", second / 3600, second / 60 % 60, second % 60);
        picture.replace(original, date.size(), stamp);
        picture.replace(original + date.size() + 1, date.size(), stamp);
        char hundredths[4];
        std::snprintf(hundredths, sizeof hundredths, "%02d", (i % 3) * 33);
        picture.replace(subSeconds, 2, hundredths);
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%07d.JPG", i);
        paths.push_back(dir.write(name, picture));
    }
    std::shuffle(paths.begin(), paths.end(), random);
    return paths;
}

size_t ReadStarts(const std::vector<std::string>& paths)
{
    static std::vector<char> buffer(Window);
    size_t total = 0;
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        total += got > 0 ? static_cast<size_t>(got) : 0;
        ::close(fd);
    }
    return total;
}

bool BenchShootingSort(const std::vector<std::string>& paths)
{
    core::FileTable loaded;
    core::ListView view;
    core::ListModes modes;
    core::Progress progress;
    core::BatchJournal journal;
    core::LoadCommandLine(loaded, view, progress, paths);
    Require(ReadStarts(paths) > 0, "the pictures cannot be read"); // into the page cache

    bench::Pairs pairs;
    for (int k = 0; k < Repeats; ++k) {
        core::FileTable table = loaded;
        core::ListState state;
        bench::AnswerYes dialogs;
        platform::ShootingTimes times; // new each run: every file is read
        bench::AddPair(
            pairs, k,
            [&] { core::SortByShootingTime({ table, state, view, modes, dialogs, progress, journal }, times); },
            [&] { ReadStarts(paths); });
        Require(times.filesRead() == paths.size(), "not every file was read");
        for (int r = 2; r < table.rowCount(); ++r)
            Require(table.cell(core::FileTable::Name, r - 1) < table.cell(core::FileTable::Name, r),
                "the sort gave another order than the shots'");
    }
    return bench::PrintFigure("shooting sort", static_cast<long>(paths.size()), pairs, 1.5);
}

// Whether the window's table lists the files in the order of their shots
// (their names).
bool InShotOrder(TForm1& form)
{
    const core::FileTable& table = form.table();
    for (int r = 2; r < table.rowCount(); ++r)
        if (!(table.cell(core::FileTable::Name, r - 1) < table.cell(core::FileTable::Name, r)))
            return false;
    return true;
}

// The menu item through the main window: a fresh window each run (its
// reader keeps what it read), the files dropped on it, then the command
// and the repaint it sets off, timed.
bool BenchWindowSort(const std::vector<std::string>& paths, const std::string& settings)
{
    const QByteArray uriList = bench::UriList(paths);
    bench::Pairs pairs;
    for (int k = 0; k < Repeats; ++k) {
        bench::AnswerYes dialogs;
        TForm1 form({}, &dialogs);
        form.setSettingsFile(settings + "/Renumbra.ini");
        form.show();
        form.WMDropFiles(bench::PlatformDrop(uriList));
        QApplication::processEvents();
        bench::AddPair(
            pairs, k,
            [&] {
                form.ShootingSort1->trigger();
                QApplication::processEvents(); // the table's repaint
            },
            [&] { ReadStarts(paths); });
        Require(form.table().rowCount() == int(paths.size()) + 1 && InShotOrder(form) && dialogs.notices == 0,
            "the window's sort gave another order than the shots'");
    }
    return bench::PrintFigure("shooting window", static_cast<long>(paths.size()), pairs, 1.5);
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    QApplication::setCursorFlashTime(0);
    const std::string base = argc > 1 ? argv[1] : RENUMBRA_BENCH_DIR;
    const testsupport::TempDir settings(base); // empty: every default
    bench::PrintHeader();
    bool ok = true;
    for (const int n : { 10000, 100000 }) {
        const testsupport::TempDir dir(base);
        const std::vector<std::string> paths = MakePictures(dir, n);
        ok = BenchShootingSort(paths) && ok;
        ok = BenchWindowSort(paths, settings.path()) && ok;
    }
    return ok ? 0 : 2;
}
