// The Windows main window with N files (real, empty camera files, CameraFiles.h):
//
// - start to painted table: the program's start as wWinMain makes it (the
//   main window TForm1 created with the N paths of its command line, the
//   preview and the About box, the main window shown), until the message
//   loop has nothing left to do and the grid SG1 has been painted, against
//   a limit of 1 s. A Windows command line holds 32,767 characters, far too
//   few for 100,000 paths, so the paths come as the command line's parsing
//   hands them to TForm1; the start of Wine's process is Wine's own.
// - a page of scrolling: Page Down posted to SG1 and carried by the
//   program's message loop, until the loop is idle and SG1 painted again,
//   against one frame of 16 ms (the median of many pages).
//
// Under the test prefix Wine's graphics driver is "null": windows get every
// message and draw with GDI into their surfaces, but nothing reaches a
// screen. "Painted" here is therefore what the program does for a paint:
// the grid has handled its WM_PAINT, asking the main window for the text of
// every cell in view (LVN_GETDISPINFO) and drawing them; the benchmark
// counts both and refuses figures without them. The time the X server of a
// real display would take to put the pixels on screen is not in them.
//
//   grid_bench.exe [N] [folder]    (default 100000, the benchmark's build folder)

#include "bench/BenchReport.h"
#include "bench/win32/CameraFiles.h"
#include "bench/win32/ProgramWindows.h"

#include "tests/support/TempDir.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double StartLimitMs = 1000;
constexpr double FrameMs = 16;
constexpr int Starts = 5;
constexpr int Pages = 200;

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "grid_bench: %s\n", what);
        std::exit(1);
    }
}

// What the grid did for its paints, seen from beside the program's own
// handlers: the grid's WM_PAINTs and the rows whose texts it asked for.
struct Paints {
    int paints = 0;
    int textRequests = 0;
    int firstRow = -1, lastRow = -1;
    void clear() { *this = Paints(); }
};
Paints g_paints;

LRESULT CALLBACK CountGridPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_PAINT)
        ++g_paints.paints;
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK CountTextRequests(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR grid)
{
    if (message == WM_NOTIFY) {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        if (header.hwndFrom == reinterpret_cast<HWND>(grid) && header.code == LVN_GETDISPINFOW) {
            const int row = reinterpret_cast<const NMLVDISPINFOW&>(header).item.iItem;
            ++g_paints.textRequests;
            g_paints.firstRow = g_paints.firstRow < 0 ? row : std::min(g_paints.firstRow, row);
            g_paints.lastRow = std::max(g_paints.lastRow, row);
        }
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// The program's windows, their grid's paints counted.
struct Program : bench::ProgramWindows {
    explicit Program(const std::vector<std::string>& paths)
        : ProgramWindows(paths)
    {
        SetWindowSubclass(form->SG1, CountGridPaints, 1, 0);
        SetWindowSubclass(form->handle(), CountTextRequests, 1, reinterpret_cast<DWORD_PTR>(form->SG1));
    }
    ~Program()
    {
        RemoveWindowSubclass(form->SG1, CountGridPaints, 1);
        RemoveWindowSubclass(form->handle(), CountTextRequests, 1);
    }
};

// The rows of the first page were asked for by a paint of the grid.
bool PaintedFromTop(int rowsInView)
{
    return g_paints.paints > 0 && g_paints.firstRow == 0 && g_paints.lastRow >= rowsInView - 1;
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const std::string base = bench::WindowsPath(argc > 2 ? argv[2] : RENUMBRA_BENCH_DIR);
    win32face::RegisterProgramClasses(GetModuleHandleW(nullptr));
    bench::RemoveProgramJournal();

    const testsupport::TempDir folder(base);
    const std::vector<std::string> paths = bench::MakeCameraFiles(folder, count, [](HANDLE) {});
    bench::PrintHeader();

    // A first start warms the file system's caches and Wine's classes, as
    // any start after the first has them.
    { Program(paths).form->show(SW_SHOWNORMAL); }

    std::vector<double> starts;
    std::unique_ptr<Program> program;
    for (int run = 0; run < Starts; ++run) {
        program.reset();
        g_paints.clear();
        const double ms = bench::TimeMs([&] {
            program = std::make_unique<Program>(paths);
            program->form->show(SW_SHOWNORMAL);
            bench::RunUntilIdle(*program->form);
        });
        Require(program->form->table().rowCount() == count + 1, "the start lost rows");
        Require(PaintedFromTop(ListView_GetCountPerPage(program->form->SG1)), "the grid was not painted");
        starts.push_back(ms);
    }
    bool ok = bench::PrintFigure("start painted", count, bench::Median(starts), StartLimitMs, 1.0);

    // Page Down from the top, a page at a time, as a user holds the key.
    TForm1& form = *program->form;
    SetFocus(form.SG1);
    bench::RunUntilIdle(form);
    const int page = ListView_GetCountPerPage(form.SG1);
    std::vector<double> pages;
    for (int k = 0; k < Pages; ++k) {
        const int top = ListView_GetTopIndex(form.SG1);
        g_paints.clear();
        pages.push_back(bench::TimeMs([&] {
            PostMessageW(form.SG1, WM_KEYDOWN, VK_NEXT, 0);
            bench::RunUntilIdle(form);
        }));
        Require(ListView_GetTopIndex(form.SG1) > top, "Page Down did not scroll");
        Require(g_paints.paints > 0 && g_paints.lastRow >= ListView_GetTopIndex(form.SG1) + page - 1,
            "the scrolled grid was not painted");
    }
    ok &= bench::PrintFigure("page down", count, bench::Median(pages), FrameMs, 1.0);
    std::printf("  page: %d rows; slowest page %.2f ms\n", page, *std::max_element(pages.begin(), pages.end()));
    return ok ? 0 : 2;
}
