// The main window in the test's own process: files dropped from the shell
// (the HGLOBAL block of names the shell hands over), the fonts, the hints,
// and the long commands on their worker with the progress window, the
// menus, and the planned names in the grid with their colours and tips.

#include "core/Errors.h"
#include "core/Marks.h"
#include "platform/win32/WideText.h"
#include "shell/MarkCells.h"
#include "tests/support/TempDir.h"
#include "win32/Colours.h"
#include "win32/Fonts.h"
#include "win32/MAIN.h"
#include "win32/ProgramClasses.h"
#include "win32/Resources.h"
#include "win32/SETDIR.h"
#include "win32/WindowText.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

using platform::win32::Wide;
using testsupport::NamesIn;
using testsupport::TempDir;
using win32face::WideWindowText;

namespace {

class InProcessWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { win32face::RegisterProgramClasses(GetModuleHandleW(nullptr)); }
};

// A drop of the paths as the shell makes it: DROPFILES and the names, each
// ended by a NUL, the list by a second one; wide, or in the ANSI code page
// as an old program drops them.
HDROP MakeDrop(const std::vector<std::string>& paths, bool wide = true)
{
    std::string names;
    for (const std::string& path : paths) {
        if (wide) {
            const std::wstring name = Wide(path) + L'\0';
            names.append(reinterpret_cast<const char*>(name.data()), name.size() * sizeof(wchar_t));
        } else {
            names += platform::win32::Cp932FromUtf8(path) + '\0';
        }
    }
    names.append(wide ? sizeof(wchar_t) : 1, '\0');
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size());
    auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = wide;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size());
    GlobalUnlock(block);
    return static_cast<HDROP>(block);
}

std::wstring StatusPanel(const TForm1& form, int panel)
{
    wchar_t text[512] = {};
    SendMessageW(form.SB1, SB_GETTEXTW, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(text));
    return text;
}

TEST_F(InProcessWindow, DroppedFilesAndFoldersReplaceTheCommandLineFiles)
{
    TempDir folder;
    const std::string old = folder.write("old.txt");
    ASSERT_TRUE(CreateDirectoryW(Wide(folder / "写真").c_str(), nullptr));
    TForm1 form({ old });
    ASSERT_EQ(form.table().cell(core::FileTable::Name, 1), "old.txt");

    const std::vector<std::string> dropped
        = { folder.write("表.jpg"), folder / "写真", folder.write("b.png") };
    SendMessageW(form.handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(dropped)), 0);

    ASSERT_EQ(form.table().rowCount(), 4);
    EXPECT_EQ(form.table().cell(core::FileTable::Name, 1), "表.jpg");
    EXPECT_EQ(form.table().cell(core::FileTable::Name, 2), "写真");
    EXPECT_EQ(form.table().cell(core::FileTable::Path, 3), dropped[2]);
    EXPECT_EQ(SendMessageW(form.SG1, LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(StatusPanel(form, 0), Wide("ﾌｫﾙﾀﾞ " + folder.path() + "\\"));
    EXPECT_EQ(StatusPanel(form, 1), L"3ﾌｧｲﾙ");
}

TEST_F(InProcessWindow, DropInTheAnsiCodePageIsReadToo)
{
    TempDir folder;
    TForm1 form({});
    const std::vector<std::string> dropped = { folder.write("表.jpg"), folder.write("ソ.png") };
    SendMessageW(form.handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(dropped, false)), 0);
    ASSERT_EQ(form.table().rowCount(), 3);
    EXPECT_EQ(form.table().cell(core::FileTable::Path, 1), dropped[0]);
    EXPECT_EQ(form.table().cell(core::FileTable::Name, 2), "ソ.png");
}

TEST_F(InProcessWindow, ControlsUseTheDesignFaceInTheirDesignedHeights)
{
    TForm1 form({});
    // Under the test prefix the design face is there (as IPAPGothic behind
    // its name); elsewhere a Japanese UI face stands in.
    const std::wstring face = win32face::DesignFaceName();
    ASSERT_FALSE(face.empty());
    const struct {
        HWND control;
        int height;
    } cases[] = { { form.Button1, 12 }, { form.Button2, 12 }, { form.Edit1, 13 }, { form.Label1, 13 },
        { form.SG1, 13 } };
    for (const auto& c : cases) {
        LOGFONTW font {};
        ASSERT_TRUE(GetObjectW(
            reinterpret_cast<HFONT>(SendMessageW(c.control, WM_GETFONT, 0, 0)), sizeof font, &font));
        EXPECT_EQ(font.lfFaceName, face);
        EXPECT_EQ(font.lfHeight, -c.height);
        EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);
    }
}

TEST_F(InProcessWindow, EveryControlWithAHintShowsItAsATooltip)
{
    TForm1 form({});
    const struct {
        HWND control;
        const char* hint;
    } cases[] = {
        { form.Button1, "対象のファイルを選択します。" },
        { form.Edit1, "ファイル名の共通文字列" },
        { form.Edit2, "ファイル名にする開始番号を設定します。" },
        { form.Button2, "変換を開始します。" },
        { form.Edit3, "連番の桁数を指定します。" },
        { form.UpDown1, "連番桁数を変更できます。" },
        { form.BitBtn1, "終了します。" },
    };
    EXPECT_EQ(SendMessageW(form.hints(), TTM_GETTOOLCOUNT, 0, 0), 7);
    for (const auto& c : cases) {
        wchar_t text[256] = {};
        TTTOOLINFOW tool {};
        tool.cbSize = sizeof tool;
        tool.hwnd = form.handle();
        tool.uId = reinterpret_cast<UINT_PTR>(c.control);
        tool.lpszText = text;
        SendMessageW(form.hints(), TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
        EXPECT_EQ(std::wstring(text), Wide(c.hint));
    }
}

TEST_F(InProcessWindow, RowItemsOfBothMenusAreOnOnlyForALoadedUnconvertedList)
{
    TempDir folder;
    const struct {
        const char* name;
        bool withFile;
        const char* result; // cell (2, 1)
        bool enabled;
    } cases[] = {
        { "empty", false, "", false },
        { "loaded", true, "", true },
        { "converted", true, "P1.jpg", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> files;
        if (c.withFile)
            files.push_back(folder.write("a.jpg"));
        TForm1 form(files);
        form.table().setCell(core::FileTable::Result, 1, c.result);
        // The Edit menu opening, then the popup menu.
        SendMessageW(
            form.handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(form.MainMenu1, 1)), 1);
        for (UINT item : { IDM_K2, IDM_KS2, IDM_K6, IDM_SHOOTINGSORT1 })
            EXPECT_EQ(!(GetMenuState(form.MainMenu1, item, MF_BYCOMMAND) & MF_GRAYED), c.enabled) << item;
        EXPECT_FALSE(GetMenuState(form.MainMenu1, IDM_KU1, MF_BYCOMMAND) & MF_GRAYED);
        form.table().setCell(core::FileTable::Result, 1, c.withFile ? "" : c.result);
        SendMessageW(form.handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(form.PM1, 0)), 0);
        for (UINT item : { IDM_KD1, IDM_K3, IDM_K5, IDM_SHOOTINGSORT2 })
            EXPECT_EQ(!(GetMenuState(form.PM1, item, MF_BYCOMMAND) & MF_GRAYED), c.withFile) << item;
    }
}

TEST_F(InProcessWindow, DarkSideMenuItemShowsAndClosesTheWindowWithItsCheckMarkAndHeader)
{
    TempDir folder;
    TForm1 form({ folder.write("a.jpg") });
    TForm4& darkSide = form.darkSide();
    const auto viewMenuChecked = [&] {
        SendMessageW(
            form.handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(form.MainMenu1, 2)), 2);
        return (GetMenuState(form.MainMenu1, IDM_DARKSIDE1, MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    EXPECT_FALSE(GetMenuState(form.MainMenu1, IDM_DARKSIDE1, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(viewMenuChecked());

    SendMessageW(form.handle(), WM_COMMAND, IDM_DARKSIDE1, 0);
    EXPECT_TRUE(darkSide.shown());
    EXPECT_TRUE(viewMenuChecked());
    EXPECT_EQ(form.table().cell(core::FileTable::Result, 0), "移動先");
    EXPECT_EQ(form.table().cell(core::FileTable::Name, 1), "a.jpg"); // the rows stay
    // The designed window: outer 328 by 206, the two text columns sharing
    // the client width less 26.
    RECT outer, client;
    GetWindowRect(darkSide.handle(), &outer);
    GetClientRect(darkSide.handle(), &client);
    EXPECT_EQ(outer.right - outer.left, TForm4::DesignOuterWidth);
    EXPECT_EQ(outer.bottom - outer.top, TForm4::DesignOuterHeight);
    EXPECT_EQ(ListView_GetColumnWidth(darkSide.SG2, 1), (client.right - 26) / 2);
    EXPECT_EQ(ListView_GetColumnWidth(darkSide.SG2, 0), 20);
    // Delete in the destination table is not the main table's row deletion.
    MSG key { darkSide.SG2, WM_KEYDOWN, VK_DELETE, 1, 0, {} };
    EXPECT_FALSE(form.translateKey(key));
    key.hwnd = form.SG1;
    EXPECT_TRUE(form.translateKey(key));
    EXPECT_EQ(form.table().cell(core::FileTable::Name, 1), "");
    EXPECT_EQ(form.table().cell(core::FileTable::Result, 0), "移動先");

    SendMessageW(form.handle(), WM_COMMAND, IDM_DARKSIDE1, 0);
    EXPECT_FALSE(darkSide.shown());
    EXPECT_FALSE(viewMenuChecked());
    EXPECT_EQ(form.table().cell(core::FileTable::Result, 0), "変換後");
}

// The text the grid shows in a cell (column and table row from 1).
std::wstring GridText(TForm1& form, int column, int row)
{
    wchar_t text[512] = {};
    LVITEMW item {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 512;
    SendMessageW(form.SG1, LVM_GETITEMTEXTW, static_cast<WPARAM>(row - 1), reinterpret_cast<LPARAM>(&item));
    return text;
}

// What the window answers the grid's custom drawing of a cell of column 2:
// the text colour and whether it asks for each cell of the row.
struct CellDrawing {
    COLORREF text;
    bool cellByCell;
};

CellDrawing DrawnCell(TForm1& form, int row)
{
    NMLVCUSTOMDRAW draw {};
    draw.nmcd.hdr = { form.SG1, IDC_SG1, static_cast<UINT>(NM_CUSTOMDRAW) };
    draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row - 1);
    draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    const LRESULT item = SendMessageW(form.handle(), WM_NOTIFY, IDC_SG1, reinterpret_cast<LPARAM>(&draw));
    draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
    draw.iSubItem = core::FileTable::Result;
    draw.clrText = RGB(1, 2, 3); // what an earlier cell left
    SendMessageW(form.handle(), WM_NOTIFY, IDC_SG1, reinterpret_cast<LPARAM>(&draw));
    return { draw.clrText, (item & CDRF_NOTIFYSUBITEMDRAW) != 0 };
}

// The tooltip the window gives a cell of column 2; empty for none, even
// where the list view would show a cut text whole.
std::wstring CellTip(TForm1& form, int row, int column = core::FileTable::Result)
{
    wchar_t text[INFOTIPSIZE] = L"the cell's text";
    NMLVGETINFOTIPW tip {};
    tip.hdr = { form.SG1, IDC_SG1, static_cast<UINT>(LVN_GETINFOTIPW) };
    tip.pszText = text;
    tip.cchTextMax = INFOTIPSIZE;
    tip.iItem = row - 1;
    tip.iSubItem = column;
    SendMessageW(form.handle(), WM_NOTIFY, IDC_SG1, reinterpret_cast<LPARAM>(&tip));
    return text;
}

void SetFields(TForm1& form, const char* fixed, const char* start, const char* digits)
{
    SetWindowTextW(form.Edit1, Wide(fixed).c_str());
    SetWindowTextW(form.Edit2, Wide(start).c_str());
    SetWindowTextW(form.Edit3, Wide(digits).c_str());
}

bool PlanChecked(TForm1& form)
{
    return GetMenuState(form.MainMenu1, IDM_PLANVIEW1, MF_BYCOMMAND) & MF_CHECKED;
}

TEST_F(InProcessWindow, PlanViewItemIsAnUncheckedViewMenuItemThatTogglesItsCheckMark)
{
    TForm1 form({});
    // After "イメージ表示", before the separator and "DarkSide".
    HMENU view = GetSubMenu(form.MainMenu1, 2);
    EXPECT_EQ(GetMenuItemID(view, 1), static_cast<UINT>(IDM_PLANVIEW1));
    wchar_t label[64] = {};
    GetMenuStringW(view, 1, label, 64, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(label), L"変換予定表示(&P)");
    EXPECT_EQ(GetMenuItemID(view, 2), 0u); // the separator
    EXPECT_FALSE(PlanChecked(form));
    EXPECT_FALSE(form.plannedNames().isShown());
    for (bool shown : { true, false }) {
        SendMessageW(form.handle(), WM_COMMAND, IDM_PLANVIEW1, 0);
        EXPECT_EQ(PlanChecked(form), shown);
        EXPECT_EQ(form.plannedNames().isShown(), shown);
        // The menu opening keeps it.
        SendMessageW(form.handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view), 2);
        EXPECT_EQ(PlanChecked(form), shown);
    }
}

// Column 2 as the plan view shows it: the planned names in a muted colour,
// the renames that will fail in red with their reason as the tooltip, while
// the table's cells stay blank.
TEST_F(InProcessWindow, PlanViewShowsThePlannedNamesAndTheRenamesThatWillFail)
{
    const COLORREF muted = RGB(128, 128, 128);
    const COLORREF red = RGB(200, 60, 60);
    const struct {
        const char* label;
        std::vector<std::string> listed;
        std::vector<std::string> others; // in the folder, not in the list
        const char* fixed;
        const char* start;
        const char* digits;
        std::vector<const char*> names;
        std::vector<const char*> reasons; // empty for a rename that will work
    } cases[] = {
        { "a name taken outside the list", { "a.jpg", "b.jpg", "c.jpg" }, { "IMG002.jpg" }, "IMG", "1", "3",
            { "IMG001.jpg", "IMG002.jpg", "IMG003.jpg" }, { "", "同じ名前のファイルがあります", "" } },
        { "a name a later row still has", { "x.jpg", "y.jpg", "Q01.jpg" }, {}, "Q", "0", "2",
            { "Q00.jpg", "Q01.jpg", "Q02.jpg" }, { "", "3行目のファイルがこの名前です", "" } },
        { "an empty new name", { "b.txt", "README" }, {}, "", "1", "0", { ".txt", "（空の名前）" },
            { "", "ファイル名に使えません" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir folder;
        std::vector<std::string> paths;
        for (const std::string& name : c.listed)
            paths.push_back(folder.write(name));
        for (const std::string& name : c.others)
            folder.write(name);
        TForm1 form(paths);
        SetFields(form, c.fixed, c.start, c.digits);
        EXPECT_EQ(GridText(form, 2, 2), L""); // off
        SendMessageW(form.handle(), WM_COMMAND, IDM_PLANVIEW1, 0);
        for (size_t i = 0; i < c.names.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            SCOPED_TRACE(row);
            EXPECT_EQ(GridText(form, 2, row), Wide(c.names[i]));
            EXPECT_EQ(GridText(form, 1, row), Wide(c.listed[i]));
            EXPECT_EQ(form.table().cell(core::FileTable::Result, row), "");
            EXPECT_EQ(CellTip(form, row), Wide(c.reasons[i]));
            const CellDrawing drawn = DrawnCell(form, row);
            EXPECT_TRUE(drawn.cellByCell);
            // The current row is drawn as the selected one.
            EXPECT_EQ(drawn.text,
                row == form.table().currentRow() ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                    : *c.reasons[i]              ? red
                                                 : muted);
        }
        EXPECT_FALSE(form.table().isConverted());
    }
}

// What the list view paints with the window's colours: a red name in the
// failing row's cell, grey ones in the others.
TEST_F(InProcessWindow, PlanViewPaintsTheFailingNameRedAndTheOthersGrey)
{
    TempDir folder;
    TForm1 form({ folder.write("a.jpg"), folder.write("b.jpg"), folder.write("c.jpg") });
    folder.write("P2.jpg");
    SetFields(form, "P", "1", "1");
    SendMessageW(form.handle(), WM_COMMAND, IDM_PLANVIEW1, 0);
    RECT client;
    GetClientRect(form.SG1, &client);
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info {};
    info.bmiHeader = { sizeof info.bmiHeader, client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(form.SG1, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    // The pixels of a cell's text: reddish ones and grey ones.
    const auto inks = [&](int row) {
        RECT cell {};
        ListView_GetSubItemRect(form.SG1, row - 1, core::FileTable::Result, LVIR_LABEL, &cell);
        int red = 0, grey = 0;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x) {
                const COLORREF c = GetPixel(dc, x, y);
                const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
                red += r > g + 60 && r > b + 60;
                grey += r == g && g == b && r > 60 && r < 200;
            }
        return std::pair { red, grey };
    };
    const auto [failingRed, failingGrey] = inks(2);
    const auto [plannedRed, plannedGrey] = inks(3);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    EXPECT_GT(failingRed, 0);
    EXPECT_EQ(plannedRed, 0);
    EXPECT_GT(plannedGrey, 0);
    EXPECT_LT(failingGrey, failingRed);
}

TEST_F(InProcessWindow, PlanViewFollowsTheFieldsTheNumberingAndTheTableAndGivesWay)
{
    TempDir folder;
    TForm1 form({ folder.write("IMG1.jpg"), folder.write("IMG1.raw"), folder.write("IMG2.jpg") });
    SendMessageW(form.handle(), WM_COMMAND, IDM_PLANVIEW1, 0);
    const auto column = [&] {
        std::vector<std::wstring> texts;
        for (int row = 1; row < form.table().rowCount(); ++row)
            texts.push_back(GridText(form, 2, row));
        return texts;
    };
    using Texts = std::vector<std::wstring>;
    EXPECT_EQ(column(), (Texts { L"001.jpg", L"002.raw", L"003.jpg" }));
    // Each keystroke.
    SendMessageW(form.Edit1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"P"));
    EXPECT_EQ(column(), (Texts { L"P001.jpg", L"P002.raw", L"P003.jpg" }));
    SendMessageW(form.Edit2, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"41"));
    SendMessageW(form.Edit3, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"2"));
    EXPECT_EQ(column(), (Texts { L"P41.jpg", L"P42.raw", L"P43.jpg" }));
    // A digit count the conversion would stop on: no plan.
    SendMessageW(form.Edit3, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"x"));
    EXPECT_EQ(column(), (Texts { L"", L"", L"" }));
    SendMessageW(form.Edit3, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"2"));

    // The files of one shot share a number.
    SendMessageW(form.handle(), WM_COMMAND, IDM_SAMENUMBER1, 0);
    EXPECT_EQ(column(), (Texts { L"P41.jpg", L"P41.raw", L"P42.jpg" }));
    SendMessageW(form.handle(), WM_COMMAND, IDM_SAMENUMBER1, 0);

    // A row dragged to the top is planned with its new number.
    form.SG1RowMoved(3, 1);
    EXPECT_EQ(column(), (Texts { L"P41.jpg", L"P42.jpg", L"P43.raw" }));

    // While a long command runs, and while DarkSide is on, column 2 is the table's.
    form.longCommandRunning(true);
    EXPECT_EQ(column(), (Texts { L"", L"", L"" }));
    EXPECT_EQ(CellTip(form, 2), L"");
    EXPECT_EQ(DrawnCell(form, 2).text, CLR_DEFAULT);
    form.longCommandRunning(false);
    EXPECT_EQ(GridText(form, 2, 1), L"P41.jpg");

    // Off: the table's cells again, drawn in the default colour.
    SendMessageW(form.handle(), WM_COMMAND, IDM_PLANVIEW1, 0);
    EXPECT_EQ(column(), (Texts { L"", L"", L"" }));
    EXPECT_EQ(DrawnCell(form, 2).text, CLR_DEFAULT);

    // DarkSide's column 2 is where files go: no plan there.
    SendMessageW(form.handle(), WM_COMMAND, IDM_PLANVIEW1, 0);
    SendMessageW(form.handle(), WM_COMMAND, IDM_DARKSIDE1, 0);
    ASSERT_TRUE(form.darkSide().shown());
    EXPECT_EQ(column(), (Texts { L"", L"", L"" }));
    EXPECT_EQ(CellTip(form, 2), L"");
}

// Once converted, column 2 is the table's: the done names in the default
// colour, a failed row's mark with its reason as the tooltip.
TEST_F(InProcessWindow, ConvertedListShowsItsResultsAndTheMarksTheirReasons)
{
    TempDir folder;
    const std::vector<std::string> files
        = { folder.write("a.jpg"), folder.write("b.jpg"), folder.write("c.jpg") };
    TForm1 form(files);
    SendMessageW(form.handle(), WM_COMMAND, IDM_PLANVIEW1, 0);
    form.table().setCell(core::FileTable::Result, 1, "P001.jpg");
    form.table().setFailed(2, core::ConversionErrorMark, { core::FailReason::NameTaken, files[1] });
    form.table().setCell(core::FileTable::Result, 3, "P003.jpg");
    form.refreshGrid();
    ASSERT_TRUE(form.table().isConverted());
    EXPECT_EQ(GridText(form, 2, 1), L"P001.jpg");
    EXPECT_EQ(GridText(form, 2, 2), L"変換エラー");
    EXPECT_EQ(CellTip(form, 2), L"同じ名前のファイルがあります。");
    EXPECT_EQ(CellTip(form, 3), L"");
    EXPECT_EQ(CellTip(form, 2, core::FileTable::Name), L"");
    EXPECT_EQ(DrawnCell(form, 3).text, CLR_DEFAULT);
    // The mark stands out as in the other face, the plan view on or off.
    const COLORREF markColour = win32face::ColourRef(shell::MarkCellOf(form.table(), 2)->text);
    EXPECT_NE(markColour, CLR_DEFAULT);
    EXPECT_EQ(DrawnCell(form, 2).text, markColour);
    SendMessageW(form.handle(), WM_COMMAND, IDM_PLANVIEW1, 0);
    EXPECT_EQ(DrawnCell(form, 2).text, markColour);
    EXPECT_EQ(CellTip(form, 2), L"同じ名前のファイルがあります。");
}

// ---- Long commands ----

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

struct WindowSearch {
    const wchar_t* windowClass;
    HWND found;
};

BOOL CALLBACK NoteWindowOfClass(HWND window, LPARAM data)
{
    auto& search = *reinterpret_cast<WindowSearch*>(data);
    if (!IsWindowVisible(window) || ClassOf(window) != search.windowClass)
        return TRUE;
    search.found = window;
    return FALSE;
}

// A visible top-level window of the thread of that class, within 10 s;
// null when none came. Called from another thread than the window's.
HWND WaitForWindowOf(DWORD thread, const wchar_t* windowClass)
{
    WindowSearch search { windowClass, nullptr };
    for (int i = 0; i < 1000 && !search.found; ++i) {
        EnumThreadWindows(thread, NoteWindowOfClass, reinterpret_cast<LPARAM>(&search));
        if (!search.found)
            Sleep(10);
    }
    return search.found;
}

// Files f0000.jpg, f0001.jpg, ... in the folder.
std::vector<std::string> ManyFiles(const TempDir& folder, int count)
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%04d.jpg", i);
        paths.push_back(folder.write(name));
    }
    return paths;
}

class LongCommand : public InProcessWindow { };

// The conversion runs on its worker while a second thread answers the
// question, finds the progress window, is answered by the main window and
// presses キャンセル: the files done keep their new names, the others are
// left alone, the grid shows both; one undo puts every file back.
TEST_F(LongCommand, CancelStopsTheConversionWithTheFilesDoneRenamedAndTheRestUntouched)
{
    TempDir folder;
    constexpr int Count = 3000;
    const std::vector<std::string> paths = ManyFiles(folder, Count);
    TForm1 form(paths);
    ShowWindow(form.handle(), SW_SHOWNOACTIVATE);
    SetWindowTextW(form.Edit1, L"P");
    SetWindowTextW(form.Edit3, L"4");
    // The planned names give way while the work runs.
    SendMessageW(form.handle(), WM_COMMAND, IDM_PLANVIEW1, 0);
    ASSERT_EQ(GridText(form, core::FileTable::Result, 2), L"P0002.jpg");
    win32face::ProgressRunner& runner = form.progressRunner();
    runner.setDelay(std::chrono::milliseconds(1));
    std::vector<bool> running;
    const auto planView = runner.runningChanged;
    runner.runningChanged = [&](bool on) {
        running.push_back(on);
        planView(on);
    };

    const DWORD thread = GetCurrentThreadId();
    struct Seen {
        bool asked = false, answered = false, mainEnabled = true, cancelled = false;
        std::wstring caption, label, button, planned;
    } seen;
    std::thread driver([&] {
        const HWND box = WaitForWindowOf(thread, L"#32770");
        seen.asked = box != nullptr;
        if (!box)
            return;
        PostMessageW(GetDlgItem(box, IDYES), BM_CLICK, 0, 0);
        const HWND dialog = WaitForWindowOf(thread, win32face::ProgressRunner::DialogClassName);
        if (!dialog)
            return;
        // The window's thread answers while the worker renames.
        DWORD_PTR answer = 0;
        seen.answered
            = SendMessageTimeoutW(form.handle(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer) != 0;
        seen.mainEnabled = IsWindowEnabled(form.handle());
        seen.planned = GridText(form, core::FileTable::Result, 2);
        seen.caption = WideWindowText(dialog);
        seen.button = WideWindowText(GetDlgItem(dialog, IDCANCEL));
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (_wcsicmp(ClassOf(child).c_str(), L"Static") == 0)
                seen.label = WideWindowText(child);
        seen.cancelled = PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    });
    SendMessageW(form.Button2, BM_CLICK, 0, 0);
    driver.join();

    ASSERT_TRUE(seen.asked);
    ASSERT_TRUE(seen.cancelled);
    EXPECT_TRUE(seen.answered);
    EXPECT_FALSE(seen.mainEnabled);
    EXPECT_EQ(seen.planned, L"");
    EXPECT_EQ(seen.caption, L"ファイル名一括変更ツール Renumbra");
    EXPECT_EQ(seen.button, L"キャンセル");
    EXPECT_EQ(seen.label.rfind(L"変換中 ", 0), 0u) << platform::win32::Narrow(seen.label);
    EXPECT_EQ(running, (std::vector<bool> { true, false }));
    EXPECT_FALSE(runner.busy());
    EXPECT_EQ(runner.dialog(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(form.handle()));

    // The rows done first, then the rest, on disk and in the grid.
    int done = 0;
    while (done < Count && !form.table().cell(core::FileTable::Result, done + 1).empty())
        ++done;
    ASSERT_GT(done, 0);
    ASSERT_LT(done, Count);
    char name[16];
    std::snprintf(name, sizeof name, "P%04d.jpg", done);
    EXPECT_EQ(form.table().cell(core::FileTable::Result, done), name);
    EXPECT_EQ(GridText(form, core::FileTable::Result, done), Wide(name));
    EXPECT_EQ(GridText(form, core::FileTable::Result, done + 1), L"");
    for (int r = done + 1; r <= Count; ++r)
        ASSERT_EQ(form.table().cell(core::FileTable::Result, r), "") << r;
    const std::vector<std::string> names = NamesIn(folder.path());
    ASSERT_EQ(names.size(), size_t(Count));
    EXPECT_EQ(
        std::count_if(names.begin(), names.end(), [](const std::string& n) { return n[0] == 'P'; }), done);
    EXPECT_TRUE(testsupport::exists(folder / "f2999.jpg"));

    // The undo, a command of its own, runs to its end.
    runner.setDelay(win32face::ProgressRunner::DefaultDelay);
    std::thread yes([&] {
        if (const HWND box = WaitForWindowOf(thread, L"#32770"))
            PostMessageW(GetDlgItem(box, IDYES), BM_CLICK, 0, 0);
    });
    SendMessageW(form.handle(), WM_COMMAND, IDM_KU1, 0);
    yes.join();
    std::vector<std::string> original;
    for (const std::string& path : paths)
        original.push_back(path.substr(folder.path().size() + 1));
    EXPECT_EQ(NamesIn(folder.path()), original);
    EXPECT_EQ(form.table().cell(core::FileTable::Result, 1), "");
}

// A long load shows the progress window at once (no delay here) over the
// disabled window; キャンセル stops it before its first file, a close in
// between is refused, and the next load runs to its end again.
TEST_F(LongCommand, CancelledLoadKeepsTheRowsLoadedAndTheWindowRefusesToClose)
{
    TempDir folder;
    TForm1 form({ folder.write("old.jpg") });
    ShowWindow(form.handle(), SW_SHOWNOACTIVATE);
    win32face::ProgressRunner& runner = form.progressRunner();
    runner.setDelay(std::chrono::milliseconds(0));
    std::vector<std::string> paths;
    for (int i = 0; i < 3000; ++i)
        paths.push_back(folder / ("f" + std::to_string(i) + ".jpg"));
    bool disabled = false, stillThere = false;
    std::wstring label;
    int shown = 0;
    runner.dialogShown = [&](HWND dialog) {
        ++shown;
        disabled = !IsWindowEnabled(form.handle());
        label = WideWindowText(GetWindow(dialog, GW_CHILD));
        SendMessageW(form.handle(), WM_CLOSE, 0, 0);
        stillThere = IsWindow(form.handle()) && runner.busy();
        SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    };
    SendMessageW(form.handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(paths)), 0);

    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(stillThere);
    EXPECT_EQ(label, L"読み込み中 0 / 3000");
    EXPECT_TRUE(form.table().isEmpty()); // stopped before the first file
    EXPECT_EQ(StatusPanel(form, 1), L"0ﾌｧｲﾙ");
    EXPECT_EQ(SendMessageW(form.SG1, LVM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(runner.dialog(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(form.handle()));

    runner.setDelay(win32face::ProgressRunner::DefaultDelay);
    SendMessageW(form.handle(), WM_DROPFILES,
        reinterpret_cast<WPARAM>(MakeDrop({ folder.write("a.jpg"), folder.write("b.jpg") })), 0);
    EXPECT_EQ(form.table().rowCount(), 3);
    EXPECT_EQ(shown, 1);
}

// A DarkSide move to another disk copies the file and counts in MB; キャンセル
// leaves the file whole where it was and the row as it stood, and the next
// key moves it.
TEST_F(LongCommand, CancelledMoveToAnotherDiskLeavesTheFileWhereItWas)
{
    TempDir folder;
    TempDir other(testsupport::AnotherDisk());
    const std::string big = folder / "big.jpg";
    {
        std::ofstream out(Wide(big).c_str(), std::ios::binary);
        const std::string block(1 << 20, 'b');
        for (int i = 0; i < 32; ++i)
            out << block;
    }
    TForm1 form({ big, folder.write("next.jpg") });
    ShowWindow(form.handle(), SW_SHOWNOACTIVATE);
    SendMessageW(form.handle(), WM_COMMAND, IDM_DARKSIDE1, 0);
    ASSERT_TRUE(form.darkSide().shown());
    form.darkSide().setDirectory(1, other.path() + "\\");
    win32face::ProgressRunner& runner = form.progressRunner();
    runner.setDelay(std::chrono::milliseconds(0));
    std::wstring label;
    bool stayed = false;
    runner.dialogShown = [&](HWND dialog) {
        label = WideWindowText(GetWindow(dialog, GW_CHILD));
        // Leaving DarkSide now would empty the table under the move.
        SendMessageW(form.darkSide().handle(), WM_CLOSE, 0, 0);
        stayed = form.darkSide().shown();
        SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    };
    SendMessageW(form.SG1, WM_CHAR, L'1', 1);
    EXPECT_EQ(label, L"移動中 0 / 32 MB");
    EXPECT_TRUE(stayed);
    EXPECT_EQ(form.table().cell(core::FileTable::Name, 2), "next.jpg");
    EXPECT_TRUE(testsupport::IsRegularFile(big));
    EXPECT_TRUE(NamesIn(other.path()).empty());
    EXPECT_EQ(form.table().cell(core::FileTable::Result, 1), "");
    EXPECT_EQ(form.table().currentRow(), 1);

    runner.dialogShown = nullptr;
    runner.setDelay(win32face::ProgressRunner::DefaultDelay);
    SendMessageW(form.SG1, WM_CHAR, L'1', 1);
    EXPECT_EQ(form.table().cell(core::FileTable::Result, 1), other.path() + "\\big.jpg");
    EXPECT_EQ(testsupport::readFile(other.path() + "\\big.jpg").size(), size_t(32) << 20);
    EXPECT_FALSE(testsupport::exists(big));
    EXPECT_EQ(form.table().currentRow(), 2);
}

// Work that ends before the delay shows nothing: a conversion and an undo
// of three files.
TEST_F(LongCommand, ShortCommandsShowNoProgressWindow)
{
    TempDir folder;
    TForm1 form({ folder.write("a.jpg"), folder.write("b.jpg"), folder.write("c.jpg") });
    win32face::ProgressRunner& runner = form.progressRunner();
    int shown = 0;
    runner.dialogShown = [&](HWND) { ++shown; };
    const DWORD thread = GetCurrentThreadId();
    for (const UINT command : { UINT(IDC_BUTTON2), UINT(IDM_KU1) }) {
        std::thread yes([&] {
            if (const HWND box = WaitForWindowOf(thread, L"#32770"))
                PostMessageW(GetDlgItem(box, IDYES), BM_CLICK, 0, 0);
        });
        if (command == IDC_BUTTON2)
            SendMessageW(form.Button2, BM_CLICK, 0, 0);
        else
            SendMessageW(form.handle(), WM_COMMAND, command, 0);
        yes.join();
    }
    EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string> { "a.jpg", "b.jpg", "c.jpg" }));
    EXPECT_EQ(form.table().cell(core::FileTable::Result, 1), ""); // converted, then undone
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(runner.dialog(), nullptr);
}

// What the worker asks of the windows is done on the window's thread; an
// exception there comes out on the worker, and one the work lets out comes
// out of run() on the window's thread, the window given back whole.
TEST_F(LongCommand, ErrorsCrossBackToTheThreadThatAskedAndTheWindowIsFreedAgain)
{
    TForm1 form({});
    ShowWindow(form.handle(), SW_SHOWNOACTIVATE);
    win32face::ProgressRunner& runner = form.progressRunner();
    std::vector<bool> running;
    const auto planView = runner.runningChanged;
    runner.runningChanged = [&](bool on) {
        running.push_back(on);
        planView(on);
    };
    const DWORD windowThread = GetCurrentThreadId();
    DWORD workedOn = 0, calledOn = 0;
    bool carried = false, heldDuring = false;
    EXPECT_THROW(runner.run("試験",
                     [&] {
                         workedOn = GetCurrentThreadId();
                         runner.step(0, 2);
                         try {
                             runner.onWindowThread([&] {
                                 calledOn = GetCurrentThreadId();
                                 heldDuring = !IsWindowEnabled(form.handle());
                                 throw std::runtime_error("on the window's thread");
                             });
                         } catch (const std::runtime_error&) {
                             carried = true;
                         }
                         throw core::UserError("on the worker"); // before finish()
                     }),
        core::UserError);
    EXPECT_NE(workedOn, windowThread);
    EXPECT_EQ(calledOn, windowThread);
    EXPECT_TRUE(carried);
    EXPECT_TRUE(heldDuring);
    EXPECT_EQ(running, (std::vector<bool> { true, false }));
    EXPECT_FALSE(runner.busy());
    EXPECT_FALSE(runner.isRunning());
    EXPECT_TRUE(IsWindowEnabled(form.handle()));
    // Outside run() the runner's steps change nothing.
    EXPECT_TRUE(runner.step(0, 1));
    EXPECT_FALSE(runner.isRunning());
}

TEST(ProgramResources, TheExecutableCarriesItsIconAndVersion1_5a)
{
    const std::wstring program = Wide(RENUMBRA_WIN32_EXE);
    DWORD ignored = 0;
    std::vector<char> version(GetFileVersionInfoSizeW(program.c_str(), &ignored));
    ASSERT_FALSE(version.empty());
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(version.size()), version.data()));
    for (const wchar_t* key :
        { L"\\StringFileInfo\\041104b0\\FileVersion", L"\\StringFileInfo\\041104b0\\ProductVersion" }) {
        wchar_t* text = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueW(version.data(), key, reinterpret_cast<void**>(&text), &length));
        EXPECT_EQ(std::wstring(text), L"1.5a");
    }

    HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module);
    HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(IDI_RENUMBRA), RT_GROUP_ICON);
    ASSERT_TRUE(group);
    // The group's one entry: 32 x 32, 16 colours, 4 bits a pixel.
    const auto* entries = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
    EXPECT_EQ(entries[4] | entries[5] << 8, 1); // count
    EXPECT_EQ(entries[6], 32); // width
    EXPECT_EQ(entries[7], 32); // height
    EXPECT_EQ(entries[8], 16); // colours
    EXPECT_EQ(entries[12] | entries[13] << 8, 4); // bits a pixel
    FreeLibrary(module);
}

} // namespace
