// The Windows main window with N files (real, empty files):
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

#include "platform/win32/WideText.h"
#include "win32/About.h"
#include "win32/IMG.h"
#include "win32/MAIN.h"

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

// N empty files named as a camera names them, in the order of their names,
// a thousand to a folder as a camera's DCF folders hold them
// (100MSDCF\DSC00001.JPG, ...). Under Wine every new name costs a pass over
// its folder's listing: 100,000 files made in one folder would take most of
// an hour.
std::vector<std::string> MakeFiles(const testsupport::TempDir& dir, int n)
{
    constexpr int FilesPerFolder = 1000;
    std::vector<std::string> paths;
    paths.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%dMSDCF", 100 + i / FilesPerFolder);
        const std::string folder = dir / name;
        if (i % FilesPerFolder == 0)
            Require(::CreateDirectoryW(platform::win32::Wide(folder).c_str(), nullptr) != 0, "cannot make a folder");
        std::snprintf(name, sizeof name, "\\DSC%05d.JPG", i + 1);
        paths.push_back(folder + name);
        const HANDLE file = ::CreateFileW(platform::win32::Wide(paths.back()).c_str(), GENERIC_WRITE, 0,
            nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        Require(file != INVALID_HANDLE_VALUE, "cannot make a file");
        ::CloseHandle(file);
    }
    return paths;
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

// The program's message loop (win32/main.cpp) until nothing is left in the
// queue and nothing left to paint.
void RunUntilIdle(TForm1& form)
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (form.translateKey(message))
            continue;
        if (form.handle() && IsDialogMessageW(form.handle(), &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    UpdateWindow(form.SG1);
}

// The program's windows as wWinMain makes them.
struct Program {
    explicit Program(const std::vector<std::string>& paths)
        : form(std::make_unique<TForm1>(paths))
        , preview(std::make_unique<TForm3>())
        , about(std::make_unique<TForm2>())
    {
        Form3 = preview.get();
        Form2 = about.get();
        SetWindowSubclass(form->SG1, CountGridPaints, 1, 0);
        SetWindowSubclass(form->handle(), CountTextRequests, 1, reinterpret_cast<DWORD_PTR>(form->SG1));
    }
    ~Program()
    {
        RemoveWindowSubclass(form->SG1, CountGridPaints, 1);
        RemoveWindowSubclass(form->handle(), CountTextRequests, 1);
        Form2 = nullptr;
        Form3 = nullptr;
    }
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TForm3> preview;
    std::unique_ptr<TForm2> about;
};

// The rows of the first page were asked for by a paint of the grid.
bool PaintedFromTop(int rowsInView)
{
    return g_paints.paints > 0 && g_paints.firstRow == 0 && g_paints.lastRow >= rowsInView - 1;
}

std::string WindowsPath(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const std::string base = WindowsPath(argc > 2 ? argv[2] : RENUMBRA_BENCH_DIR);
    INITCOMMONCONTROLSEX controls { sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS };
    InitCommonControlsEx(&controls);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    TForm1::RegisterWindowClass(instance);
    TForm2::RegisterWindowClass(instance);
    TForm3::RegisterWindowClass(instance);

    const testsupport::TempDir folder(base);
    const std::vector<std::string> paths = MakeFiles(folder, count);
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
            RunUntilIdle(*program->form);
        });
        Require(program->form->table().rowCount() == count + 1, "the start lost rows");
        Require(PaintedFromTop(ListView_GetCountPerPage(program->form->SG1)), "the grid was not painted");
        starts.push_back(ms);
    }
    bool ok = bench::PrintFigure("start painted", count, bench::Median(starts), StartLimitMs, 1.0);

    // Page Down from the top, a page at a time, as a user holds the key.
    TForm1& form = *program->form;
    SetFocus(form.SG1);
    RunUntilIdle(form);
    const int page = ListView_GetCountPerPage(form.SG1);
    std::vector<double> pages;
    for (int k = 0; k < Pages; ++k) {
        const int top = ListView_GetTopIndex(form.SG1);
        g_paints.clear();
        pages.push_back(bench::TimeMs([&] {
            PostMessageW(form.SG1, WM_KEYDOWN, VK_NEXT, 0);
            RunUntilIdle(form);
        }));
        Require(ListView_GetTopIndex(form.SG1) > top, "Page Down did not scroll");
        Require(g_paints.paints > 0 && g_paints.lastRow >= ListView_GetTopIndex(form.SG1) + page - 1,
            "the scrolled grid was not painted");
    }
    ok &= bench::PrintFigure("page down", count, bench::Median(pages), FrameMs, 1.0);
    std::printf("  page: %d rows; slowest page %.2f ms\n", page, *std::max_element(pages.begin(), pages.end()));
    return ok ? 0 : 2;
}
