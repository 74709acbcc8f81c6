// Times the renaming engine's commands against bare loops of the system
// calls they cannot avoid, on N files in one folder of the build disk.
//
//   engine_bench [folder]   (default: the benchmark's build folder)

#include "bench/AnswerYes.h"
#include "bench/BenchReport.h"
#include "bench/PlanWrite.h"

#include "core/Collation.h"
#include "core/Conversion.h"
#include "core/FileTable.h"
#include "core/Journal.h"
#include "core/ListContext.h"
#include "core/Loading.h"
#include "core/Sorting.h"
#include "core/Undo.h"

#include "tests/support/TempDir.h"

#include <unicode/uloc.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace {

constexpr int Repeats = 5;

// A load of a thousand files takes well under a millisecond: more runs give
// its best time the same steadiness as the larger counts'.
int LoadRepeats(size_t count)
{
    return count >= 10000 ? Repeats : 50;
}
// The sorts are measured on the large list only: their target is for it, and
// on small lists opening the collator is most of the time.
constexpr int SortRows = 100000;

// The collation the sorts are measured under: Japanese, whatever the
// environment's locale, since Japanese users sort Japanese names.
const char* const SortLocale = "ja_JP";

// A name as a camera gives it, numbered from `i`.
std::string NumberedName(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%07d.jpg", i);
    return name;
}

// Names as a Japanese photo folder holds them: camera and phone names,
// event names in kanji, kana and half-width kana with dates and counters,
// full-width digits, copies numbered in brackets, letter case mixed, so
// that the collation, not the bytes, decides the order.
std::string MixedName(std::mt19937& random)
{
    static const char* const Words[] = { "旅行", "京都", "花火大会", "運動会", "誕生日", "さくら", "ねこ",
        "スキャン", "ｽｷｬﾝ", "写真", "家族", "結婚式", "卒業式", "紅葉", "海", "山登り", "北海道", "沖縄",
        "ランチ", "夜景", "Kyoto", "tokyo", "Osaka", "Trip", "ﾃﾞｼﾞｶﾒ", "おまつり" };
    static const char* const Cameras[]
        = { "IMG_", "img_", "DSC", "DSCF", "P", "PXL_", "GOPR", "MVI_", "Photo", "Screenshot_" };
    static const char* const Extensions[] = { ".jpg", ".JPG", ".jpeg", ".png", ".HEIC", ".mp4" };
    static const char* const WideDigits[] = { "０", "１", "２", "３", "４", "５", "６", "７", "８", "９" };
    auto pick = [&](const auto& list) {
        return std::string(list[std::uniform_int_distribution<size_t>(0, std::size(list) - 1)(random)]);
    };
    auto number = [&](int digits) {
        std::string text;
        for (int d = 0; d < digits; ++d)
            text += static_cast<char>('0' + random() % 10);
        return text;
    };
    auto date = [&] {
        char text[16];
        std::snprintf(text, sizeof text, "%04lu-%02lu-%02lu", 2005 + random() % 20, 1 + random() % 12,
            1 + random() % 28);
        return std::string(text);
    };
    switch (random() % 6) {
    case 0:
        return pick(Cameras) + number(4 + static_cast<int>(random() % 4)) + pick(Extensions);
    case 1:
        return date() + " " + pick(Words) + " " + number(3) + pick(Extensions);
    case 2:
        return pick(Words) + "_" + pick(Words) + "_" + number(1 + static_cast<int>(random() % 4))
            + pick(Extensions);
    case 3:
        return pick(Words) + " (" + number(1 + static_cast<int>(random() % 3)) + ")" + pick(Extensions);
    case 4: {
        std::string name = pick(Words);
        for (int d = 0, n = 1 + static_cast<int>(random() % 3); d < n; ++d)
            name += WideDigits[random() % 10];
        return name + pick(Extensions);
    }
    default:
        return pick(Words) + pick(Cameras) + number(4) + pick(Extensions);
    }
}

// N empty files with last-write times spread over twenty years, listed in a
// shuffled order so that sorting has work to do. Their names are camera
// names numbered one by one, or with `mixed` the names of a Japanese photo
// folder (MixedName); these come in shooting days, many photos to a day.
std::vector<std::string> MakeFiles(const testsupport::TempDir& dir, int n, bool mixed = false)
{
    std::mt19937 random(20240601u + static_cast<unsigned>(n));
    std::uniform_int_distribution<long> seconds(946684800L, 1577836800L);
    std::uniform_int_distribution<long> withinDay(0, 8 * 3600);
    long day = seconds(random);
    std::set<std::string> taken;
    std::vector<std::string> paths;
    paths.reserve(n);
    for (int i = 0; i < n; ++i) {
        std::string name = NumberedName(i);
        if (mixed) {
            do
                name = MixedName(random);
            while (!taken.insert(name).second);
            if (random() % 50 == 0)
                day = seconds(random);
        }
        long accessed = 0, written = 0;
        if (mixed) {
            accessed = written = day + withinDay(random);
        } else {
            accessed = seconds(random);
            written = seconds(random);
        }
        const std::string path = dir / name;
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        const struct timespec times[2] = { { accessed, 0 }, { written, 0 } };
        if (fd < 0 || ::futimens(fd, times) != 0) {
            std::perror(path.c_str());
            std::exit(1);
        }
        ::close(fd);
        paths.push_back(path);
    }
    std::shuffle(paths.begin(), paths.end(), random);
    return paths;
}

// The paths the conversion gives the listed files, in list order.
std::vector<std::string> ConvertedPaths(const testsupport::TempDir& dir, size_t n)
{
    std::vector<std::string> paths;
    paths.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "P%06zu.jpg", i + 1);
        paths.push_back(dir / name);
    }
    return paths;
}

int RenameNoReplace(const std::string& from, const std::string& to)
{
    return static_cast<int>(
        ::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE));
}

// A bare rename loop; exits on the first failure, which would spoil the figures.
void RenameAll(const std::vector<std::string>& from, const std::vector<std::string>& to, bool backwards)
{
    const size_t n = from.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = backwards ? n - 1 - k : k;
        if (RenameNoReplace(from[i], to[i]) != 0) {
            std::perror(from[i].c_str());
            std::exit(1);
        }
    }
}

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "engine_bench: %s\n", what);
        std::exit(1);
    }
}

// The list and everything the commands need around it; with a journal
// folder, the conversion and the undo write their journal there.
struct Session {
    explicit Session(const std::string& journalFolder = "")
    {
        if (!journalFolder.empty())
            journaled = std::make_unique<core::Journal>(std::vector<std::string> { journalFolder });
    }
    core::FileTable table;
    core::ListState state;
    core::ListView view;
    core::ListModes modes;
    core::Progress progress;
    core::BatchJournal plain;
    std::unique_ptr<core::Journal> journaled;
    bench::AnswerYes dialogs;
    core::ListContext context()
    {
        return { table, state, view, modes, dialogs, progress, journaled ? *journaled : plain };
    }
};

// Loading stats every file and turns its time into a date key; the floor is
// the stat and local-time conversion alone.
bool BenchLoad(const std::vector<std::string>& paths)
{
    bench::Pairs load;
    long sink = 0;
    for (int k = 0; k < LoadRepeats(paths.size()); ++k) {
        Session session;
        std::vector<std::string> input = paths; // the load takes its list over
        bench::AddPair(
            load, k, [&] { core::LoadDroppedPaths(session.context(), std::move(input)); },
            [&] {
                for (const std::string& path : paths) {
                    struct stat st;
                    std::tm local {};
                    if (::stat(path.c_str(), &st) == 0 && localtime_r(&st.st_mtime, &local))
                        sink += local.tm_sec;
                }
            });
        Require(session.table.rowCount() == static_cast<int>(paths.size()) + 1, "load lost rows");
    }
    Require(sink >= 0, "impossible");
    return bench::PrintFigure("load", static_cast<long>(paths.size()), load, 1.3);
}

// The conversion and its undo against the same renames made bare, forward
// and then backward, each pair timed back to back; once as they run without
// windows, once with the journal they keep in the program (in a folder on
// the same disk), whose conversion's floor adds one durable write of the plan.
bool BenchConvertAndUndo(const testsupport::TempDir& dir, const std::vector<std::string>& paths, bool journal)
{
    const std::vector<std::string> converted = ConvertedPaths(dir, paths.size());
    const testsupport::TempDir journalFolder(dir.path());
    const std::string planFile = dir / "plan.bench";
    bench::Pairs convert, undo;
    for (int k = 0; k < Repeats; ++k) {
        const double convertBaseline = bench::TimeMs([&] {
            if (journal)
                bench::WritePlanDurably(planFile, paths, converted);
            RenameAll(paths, converted, false);
        });
        const double undoBaseline = bench::TimeMs([&] { RenameAll(converted, paths, true); });

        Session session(journal ? journalFolder.path() : std::string());
        core::LoadDroppedPaths(session.context(), paths);
        bench::FixedPanel panel("P", "1", "6");
        convert.add(bench::TimeMs([&] { core::Convert(session.context(), panel); }), convertBaseline);
        Require(session.dialogs.notices == 0, "the conversion refused");
        for (size_t i = 0; i < paths.size(); ++i)
            Require(
                dir / session.table.cell(core::FileTable::Result, static_cast<int>(i) + 1) == converted[i],
                "the conversion made other names than the baseline");
        undo.add(bench::TimeMs([&] { core::UndoAll(session.context()); }), undoBaseline);
        for (size_t i = 0; i < paths.size(); ++i)
            Require(session.table.cell(core::FileTable::Result, static_cast<int>(i) + 1).empty(),
                "the undo left a row unrestored");
    }
    if (journal)
        Require(testsupport::exists(journalFolder / core::Journal::FileName), "no journal was written");
    const long n = static_cast<long>(paths.size());
    const bool convertOk
        = bench::PrintFigure(journal ? "convert+journal" : "convert", n, convert, journal ? 1.1 : 1.25);
    const bool undoOk = bench::PrintFigure(journal ? "undo+journal" : "undo", n, undo, journal ? 1.1 : 1.25);
    return convertOk && undoOk;
}

// What the rows are sorted by, top to bottom.
std::vector<std::string> SortTexts(const core::FileTable& table, core::SortBy by)
{
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(table.rowCount()));
    for (int r = 1; r < table.rowCount(); ++r) {
        const core::FileTable::Row& row = table.row(r);
        texts.push_back(by == core::SortBy::Date ? row[core::FileTable::DateKey] + row[core::FileTable::Name]
                                                 : row[core::FileTable::Name]);
    }
    return texts;
}

// Whether `sorted` is `texts` in the collation's order: ascending sort keys,
// ties by their bytes.
bool InCollationOrder(const std::vector<std::string>& sorted, std::vector<std::string> texts)
{
    std::vector<std::string> same = sorted;
    std::sort(same.begin(), same.end());
    std::sort(texts.begin(), texts.end());
    if (same != texts)
        return false;
    core::SortKeyMaker keys(SortLocale);
    for (size_t i = 1; i < sorted.size(); ++i) {
        const std::string before = keys.key(sorted[i - 1]), after = keys.key(sorted[i]);
        if (after < before || (after == before && sorted[i] < sorted[i - 1]))
            return false;
    }
    return true;
}

// The ordering alone (no fresh read of the date keys) against sorting the
// same sort texts by their bytes.
bool BenchSort(const std::vector<std::string>& paths, core::SortBy by)
{
    bench::Pairs order;
    for (int k = 0; k < Repeats; ++k) {
        Session session;
        core::LoadDroppedPaths(session.context(), paths);
        std::vector<std::string> texts = SortTexts(session.table, by);
        bench::AddPair(
            order, k, [&] { core::OrderRows(session.table, by); },
            [&] { std::sort(texts.begin(), texts.end()); });
        if (k == 0)
            Require(InCollationOrder(SortTexts(session.table, by), texts),
                "the sort broke the collation's order");
    }
    return bench::PrintFigure(
        by == core::SortBy::Date ? "date sort" : "name sort", static_cast<long>(paths.size()), order, 3.0);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string base = argc > 1 ? argv[1] : RENUMBRA_BENCH_DIR;
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault(SortLocale, &status);
    Require(U_SUCCESS(status) && core::CollationLocale() == SortLocale, "no Japanese collation");
    std::printf("collation locale: \"%s\"\n", core::CollationLocale().c_str());
    bench::PrintHeader();
    bool ok = true;
    for (const int n : { 1000, 10000, 100000 }) {
        const testsupport::TempDir dir(base);
        const std::vector<std::string> paths = MakeFiles(dir, n);
        ok = BenchLoad(paths) && ok;
        ok = BenchConvertAndUndo(dir, paths, false) && ok;
        ok = BenchConvertAndUndo(dir, paths, true) && ok;
        if (n == SortRows) {
            const testsupport::TempDir mixedDir(base);
            const std::vector<std::string> mixed = MakeFiles(mixedDir, n, true);
            ok = BenchSort(mixed, core::SortBy::Name) && ok;
            ok = BenchSort(mixed, core::SortBy::Date) && ok;
        }
    }
    return ok ? 0 : 2;
}
