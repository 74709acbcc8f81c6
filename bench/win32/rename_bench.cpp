// Times the Windows program's conversion and undo of N files (in folders of
// a thousand, see CameraFiles.h) against a bare MoveFileExW loop making the same renames, in the same
// process under the same Wine.
//
// The program's side is the real main window TForm1, started with the files
// on its command line: its Button2Click and its Undo menu item (KU1Click),
// each until the message loop is idle and the grid repainted, the core's
// commands over the Windows platform layer with the journal of conversions
// written beside the program (on the same drive), the confirmation box
// answered Yes as soon as it is shown. The baseline is the fastest
// way to make the same renames: one MoveFileExW(from, to, 0) a file (it
// never replaces, as the program's move), from names made before the clock
// starts; the conversion forward, the undo backward, as the program runs them.
//
//   rename_bench.exe [folder [N...]]   (default: the benchmark's build folder
//                                      on Z:; 1,000, 10,000 and 100,000 files)

#include "bench/BenchReport.h"
#include "bench/win32/CameraFiles.h"
#include "bench/win32/ProgramWindows.h"

#include "core/FileTable.h"
#include "core/Journal.h"
#include "platform/ExecutablePath.h"
#include "platform/win32/WideText.h"

#include "tests/support/TempDir.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using platform::win32::Wide;

// The target: the program's renames cost at most a tenth more.
constexpr double Target = 1.1;

// Pairs timed per count; the largest count's passes take a minute each,
// the smallest's a second, and they vary most from one pair to the next.
int Rounds(size_t count)
{
    return count >= 100000 ? 2 : count >= 10000 ? 3 : 15;
}

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "rename_bench: %s\n", what);
        std::exit(1);
    }
}

// N empty camera files (MakeCameraFiles), last written over twenty years,
// listed folder by folder, shuffled within each so that the list order is
// not the order of their names.
std::vector<std::string> MakeFiles(const testsupport::TempDir& dir, int n)
{
    std::mt19937 random(20261231u + static_cast<unsigned>(n));
    std::uniform_int_distribution<long long> seconds(946684800LL, 1577836800LL);
    std::vector<std::string> paths = bench::MakeCameraFiles(dir, n, [&](HANDLE file) {
        // 100-ns ticks since 1601.
        const unsigned long long ticks = (seconds(random) + 11644473600ULL) * 10000000ULL;
        const FILETIME written { static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32) };
        Require(::SetFileTime(file, nullptr, &written, &written) != 0, "cannot set a file's time");
    });
    for (size_t first = 0; first < paths.size(); first += bench::FilesPerFolder)
        std::shuffle(paths.begin() + static_cast<long>(first),
            paths.begin() + static_cast<long>(std::min(paths.size(), first + bench::FilesPerFolder)), random);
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

// Answers every message box of this thread with Yes as soon as it is
// active, and counts them: a command that asks its one question, not one
// that refuses with a notice, makes a figure.
class AnswerBoxes {
public:
    AnswerBoxes()
        : m_hook(SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId()))
    {
        Require(m_hook != nullptr, "cannot hook the message boxes");
    }
    ~AnswerBoxes() { UnhookWindowsHookEx(m_hook); }
    AnswerBoxes(const AnswerBoxes&) = delete;
    AnswerBoxes& operator=(const AnswerBoxes&) = delete;
    static int boxes;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_ACTIVATE) {
            const HWND window = reinterpret_cast<HWND>(wParam);
            wchar_t windowClass[16] = {};
            GetClassNameW(window, windowClass, 16);
            if (std::wstring_view(windowClass) == L"#32770") {
                ++boxes;
                PostMessageW(window, WM_COMMAND, IDYES, 0);
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK m_hook;
};
int AnswerBoxes::boxes = 0;

// Runs one of the main window's commands as a click or a menu item runs
// it, until the message loop is idle again (the grid repainted); false
// when it asked anything but its one question.
bool Command(TForm1& form, void (TForm1::*command)())
{
    AnswerBoxes::boxes = 0;
    (form.*command)();
    bench::RunUntilIdle(form);
    return AnswerBoxes::boxes == 1;
}

bool BenchConvertAndUndo(const std::vector<std::string>& paths)
{
    const std::vector<std::string> converted = ConvertedPaths(paths);
    const std::vector<std::wstring> wideFrom = WidePaths(paths), wideTo = WidePaths(converted);
    bench::RemoveProgramJournal();
    const AnswerBoxes answers;
    // The program started with the files on its command line, its side panel filled in.
    bench::ProgramWindows program(paths);
    TForm1& form = *program.form;
    form.show(SW_SHOWNORMAL);
    bench::RunUntilIdle(form);
    Require(form.table().rowCount() == static_cast<int>(paths.size()) + 1, "the start lost rows");
    SetWindowTextW(form.Edit1, L"P");
    SetWindowTextW(form.Edit2, L"1");
    SetWindowTextW(form.Edit3, L"6");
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
            bool asked = false;
            convertMs = bench::TimeMs([&] { asked = Command(form, &TForm1::Button2Click); });
            Require(asked, "the conversion asked more than its question, or nothing");
            for (size_t i = 0; i < paths.size(); ++i)
                Require(converted[i].ends_with(form.table().cell(core::FileTable::Result, static_cast<int>(i) + 1)),
                    "the conversion made other names than the baseline");
            undoMs = bench::TimeMs([&] { asked = Command(form, &TForm1::KU1Click); });
            Require(asked, "the undo asked more than its question, or nothing");
            for (size_t i = 0; i < paths.size(); ++i)
                Require(form.table().cell(core::FileTable::Result, static_cast<int>(i) + 1).empty(),
                    "the undo left a row unrestored");
        }
        convert.add(convertMs, convertBaseline);
        undo.add(undoMs, undoBaseline);
    }
    Require(testsupport::exists(platform::ExecutableFolder() + core::Journal::FileName), "no journal was written");
    const long n = static_cast<long>(paths.size());
    const bool convertOk = bench::PrintFigure("convert", n, convert, Target);
    const bool undoOk = bench::PrintFigure("undo", n, undo, Target);
    return convertOk && undoOk;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string base = bench::WindowsPath(argc > 1 ? argv[1] : RENUMBRA_BENCH_DIR);
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = { 1000, 10000, 100000 };
    win32face::RegisterProgramClasses(GetModuleHandleW(nullptr));
    bench::PrintHeader();
    std::fflush(stdout);
    bool ok = true;
    for (const int n : counts) {
        const testsupport::TempDir dir(base);
        ok = BenchConvertAndUndo(MakeFiles(dir, n)) && ok;
    }
    bench::RemoveProgramJournal();
    return ok ? 0 : 2;
}
