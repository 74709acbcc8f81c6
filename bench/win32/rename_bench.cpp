// Times the Windows program's conversion and undo of N files (in folders of
// a thousand, see FilesPerFolder) against a bare MoveFileExW loop making the same renames, in the same
// process under the same Wine.
//
// The program's side is what the main window's Button2Click and the Undo
// menu item run: the core's commands over the Windows platform layer, with
// the journal of conversions written (in a folder beside the files, on the
// same drive), the confirmation answered yes. The baseline is the fastest
// way to make the same renames: one MoveFileExW(from, to, 0) a file (it
// never replaces, as the program's move), from names made before the clock
// starts; the conversion forward, the undo backward, as the program runs them.
//
//   rename_bench.exe [folder]   (default: the benchmark's build folder, on Z:)

#include "bench/AnswerYes.h"
#include "bench/BenchReport.h"

#include "core/Conversion.h"
#include "core/FileTable.h"
#include "core/Journal.h"
#include "core/ListContext.h"
#include "core/Loading.h"
#include "core/Undo.h"
#include "platform/win32/WideText.h"

#include "tests/support/TempDir.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using platform::win32::Wide;

// The target: the program's renames cost at most a tenth more.
constexpr double Target = 1.1;

// Pairs timed per count; the largest count's passes take a minute each.
int Rounds(size_t count)
{
    return count >= 100000 ? 2 : count >= 10000 ? 3 : 9;
}

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "rename_bench: %s\n", what);
        std::exit(1);
    }
}

// Files to a folder, as a camera's DCF folders (100MSDCF, 101MSDCF, ...)
// hold them. Under Wine every new name costs a pass over its folder's
// listing (no other file may have it in another letter case), so that a
// rename in a folder of 100,000 files takes about a second and the figures
// would take days; both sides pay the same pass for the same names.
constexpr int FilesPerFolder = 1000;

// N empty files named as a camera names them (100MSDCF\DSC00001.JPG, ...),
// last written over twenty years, listed folder by folder, shuffled within
// each so that the list order is not the order of their names.
std::vector<std::string> MakeFiles(const testsupport::TempDir& dir, int n)
{
    std::mt19937 random(20261231u + static_cast<unsigned>(n));
    std::uniform_int_distribution<long long> seconds(946684800LL, 1577836800LL);
    std::vector<std::string> paths;
    paths.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%dMSDCF", 100 + i / FilesPerFolder);
        const std::string folder = dir / name;
        if (i % FilesPerFolder == 0)
            Require(::CreateDirectoryW(Wide(folder).c_str(), nullptr) != 0, "cannot make a folder");
        std::snprintf(name, sizeof name, "\\DSC%05d.JPG", i + 1);
        paths.push_back(folder + name);
        const HANDLE file = ::CreateFileW(Wide(paths.back()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_NORMAL, nullptr);
        Require(file != INVALID_HANDLE_VALUE, "cannot make a file");
        // 100-ns ticks since 1601.
        const unsigned long long ticks = (seconds(random) + 11644473600ULL) * 10000000ULL;
        const FILETIME written { static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32) };
        Require(::SetFileTime(file, nullptr, &written, &written) != 0, "cannot set a file's time");
        ::CloseHandle(file);
        if ((i + 1) % FilesPerFolder == 0 || i + 1 == n)
            std::shuffle(paths.begin() + (i / FilesPerFolder) * FilesPerFolder, paths.end(), random);
    }
    return paths;
}

// The paths the conversion gives the listed files ("P", from 1, six digits,
// each in its own folder), in list order.
std::vector<std::string> ConvertedPaths(const std::vector<std::string>& paths)
{
    std::vector<std::string> converted;
    converted.reserve(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "P%06zu.JPG", i + 1);
        converted.push_back(paths[i].substr(0, paths[i].find_last_of('\\') + 1) + name);
    }
    return converted;
}

std::vector<std::wstring> WidePaths(const std::vector<std::string>& paths)
{
    std::vector<std::wstring> wide;
    wide.reserve(paths.size());
    for (const std::string& path : paths)
        wide.push_back(Wide(path));
    return wide;
}

// The bare loop; exits on the first failure, which would spoil the figures.
void MoveAll(const std::vector<std::wstring>& from, const std::vector<std::wstring>& to, bool backwards)
{
    const size_t n = from.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = backwards ? n - 1 - k : k;
        if (!::MoveFileExW(from[i].c_str(), to[i].c_str(), 0)) {
            std::fprintf(stderr, "rename_bench: MoveFileExW failed (%lu)\n", ::GetLastError());
            std::exit(1);
        }
    }
}

// The list and what the commands need around it, as the main window holds
// them; its journal is written in `journalFolder`.
struct Session {
    explicit Session(const std::string& journalFolder)
        : journal(std::vector<std::string> { journalFolder })
    {
    }
    core::FileTable table;
    core::ListState state;
    core::ListView view;
    core::ListModes modes;
    core::Progress progress;
    core::Journal journal;
    bench::AnswerYes dialogs;
    core::ListContext context() { return { table, state, view, modes, dialogs, progress, journal }; }
};

bool BenchConvertAndUndo(const testsupport::TempDir& dir, const std::vector<std::string>& paths)
{
    const std::vector<std::string> converted = ConvertedPaths(paths);
    const std::vector<std::wstring> wideFrom = WidePaths(paths), wideTo = WidePaths(converted);
    const testsupport::TempDir journalFolder(dir.path());
    bench::Pairs convert, undo;
    for (int round = 0; round < Rounds(paths.size()); ++round) {
        double convertMs = 0, undoMs = 0, convertBaseline = 0, undoBaseline = 0;
        // One side converts and undoes, then the other; which goes first takes turns.
        for (const bool bare : { round % 2 == 0, round % 2 != 0 }) {
            if (bare) {
                convertBaseline = bench::TimeMs([&] { MoveAll(wideFrom, wideTo, false); });
                undoBaseline = bench::TimeMs([&] { MoveAll(wideTo, wideFrom, true); });
                continue;
            }
            Session session(journalFolder.path());
            core::LoadDroppedPaths(session.context(), paths);
            Require(session.table.rowCount() == static_cast<int>(paths.size()) + 1, "the load lost rows");
            bench::FixedPanel panel("P", "1", "6");
            convertMs = bench::TimeMs([&] { core::Convert(session.context(), panel); });
            Require(session.dialogs.notices == 0, "the conversion refused");
            for (size_t i = 0; i < paths.size(); ++i)
                Require(converted[i].ends_with(session.table.cell(core::FileTable::Result, static_cast<int>(i) + 1)),
                    "the conversion made other names than the baseline");
            undoMs = bench::TimeMs([&] { core::UndoAll(session.context()); });
            for (size_t i = 0; i < paths.size(); ++i)
                Require(session.table.cell(core::FileTable::Result, static_cast<int>(i) + 1).empty(),
                    "the undo left a row unrestored");
        }
        convert.add(convertMs, convertBaseline);
        undo.add(undoMs, undoBaseline);
    }
    Require(testsupport::exists(journalFolder / core::Journal::FileName), "no journal was written");
    const long n = static_cast<long>(paths.size());
    const bool convertOk = bench::PrintFigure("convert", n, convert, Target);
    const bool undoOk = bench::PrintFigure("undo", n, undo, Target);
    return convertOk && undoOk;
}

// A path of the build tree as the benchmark's build wrote it (Z:/...), with
// Windows separators.
std::string WindowsPath(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string base = WindowsPath(argc > 1 ? argv[1] : RENUMBRA_BENCH_DIR);
    bench::PrintHeader();
    bool ok = true;
    for (const int n : { 1000, 10000, 100000 }) {
        const testsupport::TempDir dir(base);
        ok = BenchConvertAndUndo(dir, MakeFiles(dir, n)) && ok;
    }
    return ok ? 0 : 2;
}
