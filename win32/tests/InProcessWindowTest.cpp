// The main window in the test's own process: files dropped from the shell
// (the HGLOBAL block of names the shell hands over), the fonts, the hints.

#include "platform/win32/WideText.h"
#include "tests/support/TempDir.h"
#include "win32/Fonts.h"
#include "win32/MAIN.h"
#include "win32/Resources.h"
#include "win32/tests/InProcessForms.h"
#include "win32/SETDIR.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>

using platform::win32::Wide;
using testsupport::TempDir;

namespace {

class InProcessWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        wintest::RegisterForms();
    }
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
        SendMessageW(form.handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(form.MainMenu1, 2)), 2);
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
