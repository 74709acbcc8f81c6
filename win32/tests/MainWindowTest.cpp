// The main window of the real program, driven from a second process by
// messages: files from the command line, the conversion with its
// confirmation, the undo, the refusals, the layout and the settings file.

#include "core/Journal.h"
#include "platform/DurableFile.h"
#include "platform/IniFile.h"
#include "platform/win32/WideText.h"
#include "tests/support/TempDir.h"
#include "win32/Resources.h"
#include "win32/tests/Pictures.h"
#include "win32/tests/ProgramDriver.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>

using platform::win32::Cp932FromUtf8;
using platform::win32::Wide;
using testsupport::exists;
using testsupport::NamesIn;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
using wintest::Box;
using wintest::RunningProgram;
using wintest::WaitFor;

namespace {

const std::string Title = "ファイル名一括変更ツール";

// A fresh folder holding a copy of the program, so that its settings file
// (beside the executable) is the test's own.
class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CopyFileW(Wide(RENUMBRA_WIN32_EXE).c_str(), Wide(executable()).c_str(), FALSE));
    }

    std::string executable() const { return folder / "Renumbra.exe"; }
    std::string settings() const { return readFile(folder / "Renumbra.ini"); }

    std::unique_ptr<RunningProgram> start(const std::vector<std::string>& arguments = {})
    {
        return std::make_unique<RunningProgram>(executable(), arguments);
    }

    TempDir folder;
};

using MainWindow = ProgramFolder;

// Waits for the program's next box, checks its caption and text and
// answers it with the button.
void AnswerBox(const RunningProgram& program, const std::string& caption, const std::string& text, int button)
{
    const Box box = program.waitForBox();
    ASSERT_TRUE(box.window) << text;
    EXPECT_EQ(box.caption, caption);
    EXPECT_EQ(box.text, text);
    program.answer(box, button);
}

TEST_F(MainWindow, CommandLineFilesConvertAfterYesAndComeBackByUndo)
{
    // A folder of Japanese name: the paths stay whole through the table, the
    // renames and the settings file.
    ASSERT_TRUE(CreateDirectoryW(Wide(folder / "写真").c_str(), nullptr));
    const std::string photos = folder / "写真";
    const std::vector<std::string> files = { photos + "\\c.txt", photos + "\\a.jpg", photos + "\\b.JPG" };
    for (const std::string& file : files)
        writeFile(file, file);
    auto program = start(files);

    ASSERT_EQ(program->gridRows(), 3);
    EXPECT_EQ(program->gridCell(1, 1), "c.txt");
    EXPECT_EQ(program->gridCell(1, 3), "b.JPG");
    // The status line is written at the end of the start, after the window
    // appeared; its count panel last.
    EXPECT_TRUE(WaitFor([&] { return program->statusPanel(1) == "3ﾌｧｲﾙ"; })) << program->statusPanel(1);
    EXPECT_EQ(program->statusPanel(0), "ﾌｫﾙﾀﾞ " + photos + "\\");

    program->setText(IDC_EDIT1, "P");
    program->setText(IDC_EDIT2, "9");
    program->setText(IDC_EDIT3, "2");

    // No: nothing is renamed and the next press asks again.
    program->click(IDC_BUTTON2);
    Box question = program->waitForBox();
    ASSERT_TRUE(question.window);
    EXPECT_EQ(question.caption, "最終確認");
    EXPECT_EQ(question.text, "P09.txt の様に変換します。\nよろしいですか？");
    EXPECT_EQ(question.buttons, (std::vector<int> { IDYES, IDNO }));
    program->answer(question, IDNO);
    EXPECT_EQ(program->gridCell(2, 1), "");
    EXPECT_TRUE(exists(files[0]));

    // Yes is the default button, the one Enter presses; Enter on the
    // focused "変換" presses it.
    PostMessageW(program->control(IDC_BUTTON2), WM_KEYDOWN, VK_RETURN, 1);
    question = program->waitForBox();
    ASSERT_TRUE(question.window);
    EXPECT_EQ(GetWindowLongW(GetDlgItem(question.window, IDYES), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    program->answer(question, IDYES);
    ASSERT_TRUE(WaitFor([&] { return program->gridCell(2, 3) == "P11.JPG"; }));
    EXPECT_EQ(program->gridCell(2, 1), "P09.txt");
    EXPECT_EQ(program->gridCell(2, 2), "P10.jpg");
    EXPECT_EQ(NamesIn(photos), (std::vector<std::string> { "P09.txt", "P10.jpg", "P11.JPG" }));
    EXPECT_EQ(readFile(photos + "\\P10.jpg"), files[1]);

    // Delete leaves the rows of a converted list, its item being disabled.
    PostMessageW(program->control(IDC_SG1), WM_KEYDOWN, VK_DELETE, 1);
    program->choose(IDM_KM1);
    AnswerBox(*program, Title, "ヘルプ無くても使えるでしょう？", IDOK);
    EXPECT_EQ(program->gridRows(), 3);

    program->choose(IDM_KU1);
    AnswerBox(*program, "アンドゥ", "全ての変更を元に戻します。よろしいですか？", IDYES);
    ASSERT_TRUE(WaitFor([&] { return program->gridCell(2, 3).empty(); }));
    EXPECT_EQ(program->gridCell(2, 1), "");
    for (const std::string& file : files)
        EXPECT_EQ(readFile(file), file);

    // Closing writes the settings beside the executable in code page 932.
    EXPECT_EQ(program->close(), 0u);
    const std::string ini = settings();
    EXPECT_NE(ini.find("SCALE=2"), std::string::npos) << ini;
    EXPECT_NE(ini.find("MAINW=410"), std::string::npos) << ini;
    EXPECT_NE(ini.find("DIR=" + Cp932FromUtf8(photos + "\\")), std::string::npos) << ini;
}

// A conversion as long as a command line gives (short names, relative to
// the working folder): after half a second the progress window shows over
// the window, which still answers; its キャンセル stops the conversion with
// the files done renamed, the others untouched and the grid showing both.
TEST_F(MainWindow, LongConversionShowsTheProgressWindowWhoseCancelStopsIt)
{
    constexpr int Count = 4000;
    std::vector<std::string> names;
    for (int i = 0; i < Count; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "%04d", i);
        folder.write(name);
        names.push_back(name);
    }
    auto program = start(names);
    ASSERT_EQ(program->gridRows(), Count);
    program->setText(IDC_EDIT1, "P");
    program->setText(IDC_EDIT3, "4");
    program->click(IDC_BUTTON2);
    AnswerBox(*program, "最終確認", "P0001 の様に変換します。\nよろしいですか？", IDYES);

    const HWND dialog = program->waitForWindow(L"TProgressForm");
    ASSERT_TRUE(dialog);
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutW(program->window(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer), 0u);
    EXPECT_FALSE(IsWindowEnabled(program->window()));
    EXPECT_EQ(program->text(dialog), Title + " Renumbra");
    EXPECT_EQ(program->text(GetDlgItem(dialog, IDCANCEL)), "キャンセル");
    // The grid draws the rows as they stood while the worker renames.
    EXPECT_EQ(program->gridCell(1, 1), "0000");
    PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(program->window()) != FALSE; }));

    int renamed = 0, left = 0;
    for (const std::string& name : NamesIn(folder.path()))
        if (name.size() == 5 && name[0] == 'P')
            ++renamed;
        else if (name.size() == 4)
            ++left;
    ASSERT_GT(renamed, 0);
    ASSERT_LT(renamed, Count);
    EXPECT_EQ(renamed + left, Count);
    char last[8];
    std::snprintf(last, sizeof last, "P%04d", renamed);
    EXPECT_EQ(program->gridCell(2, renamed), last);
    EXPECT_EQ(program->gridCell(2, renamed + 1), "");
    EXPECT_TRUE(exists(folder / names.back()));
}

TEST_F(MainWindow, NamesCodePage932CannotHoldAreShownRenamedAndRestoredWhole)
{
    const std::string file = folder.write("한글𠮷.jpg", "k");
    auto program = start({ file });
    EXPECT_EQ(program->gridCell(1, 1), "한글𠮷.jpg");
    program->setText(IDC_EDIT1, "𠮷");
    program->click(IDC_BUTTON2);
    AnswerBox(*program, "最終確認", "𠮷001.jpg の様に変換します。\nよろしいですか？", IDYES);
    ASSERT_TRUE(WaitFor([&] { return program->gridCell(2, 1) == "𠮷001.jpg"; }));
    EXPECT_EQ(readFile(folder / "𠮷001.jpg"), "k");
    program->choose(IDM_KU1);
    AnswerBox(*program, "アンドゥ", "全ての変更を元に戻します。よろしいですか？", IDYES);
    ASSERT_TRUE(WaitFor([&] { return program->gridCell(2, 1).empty(); }));
    EXPECT_EQ(readFile(file), "k");
}

TEST_F(MainWindow, FolderCodePage932CannotHoldIsNotKeptAsAnotherOne)
{
    ASSERT_TRUE(CreateDirectoryW(Wide(folder / "한글").c_str(), nullptr));
    auto program = start({ folder.write("한글\\a.jpg") });
    EXPECT_EQ(program->close(), 0u);
    const std::string ini = settings();
    EXPECT_EQ(ini.find('?'), std::string::npos) << ini;
    // LAST DIR is written empty.
    const size_t key = ini.find("DIR=", ini.find("[LAST DIR]"));
    ASSERT_NE(key, std::string::npos) << ini;
    EXPECT_EQ(ini.substr(key + 4, ini.find_first_of("\r\n", key) - key - 4), "") << ini;
}

TEST_F(MainWindow, OpenDialogReplacesTheListWithTheChosenFilesAfterAQuestion)
{
    // The dialog starts in the settings' last folder.
    ASSERT_TRUE(CreateDirectoryW(Wide(folder / "写真").c_str(), nullptr));
    const std::string photos = folder / "写真";
    const std::string first = photos + "\\a.jpg";
    writeFile(first, "a");
    writeFile(photos + "\\b.jpg", "b");
    writeFile(folder / "Renumbra.ini", "[LAST DIR]\r\nDIR=" + Cp932FromUtf8(photos + "\\") + "\r\n");
    auto program = start({ folder.write("old.txt") });

    program->click(IDC_BUTTON1);
    AnswerBox(*program, "確認", "現在の選択ファイルをクリアしてもよろしいですか？", IDYES);

    HWND dialog = program->waitForWindow(L"#32770");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(program->bufferText(dialog, CDM_GETFOLDERPATH), photos);
    // The two filters, all files first and chosen.
    HWND filters = GetDlgItem(dialog, cmb1);
    ASSERT_TRUE(filters);
    EXPECT_EQ(SendMessageW(filters, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(filters, CB_GETCURSEL, 0, 0), 0);
    HWND name = GetDlgItem(dialog, cmb13) ? GetDlgItem(dialog, cmb13) : GetDlgItem(dialog, edt1);
    ASSERT_TRUE(name);
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"\"b.jpg\" \"a.jpg\""));
    PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);

    ASSERT_TRUE(WaitFor([&] { return program->gridRows() == 2; }));
    std::vector<std::string> names = { program->gridCell(1, 1), program->gridCell(1, 2) };
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "a.jpg", "b.jpg" }));
    EXPECT_TRUE(WaitFor([&] { return program->statusPanel(1) == "2ﾌｧｲﾙ"; })) << program->statusPanel(1);
    EXPECT_EQ(program->statusPanel(0), "ﾌｫﾙﾀﾞ " + photos + "\\");
}

TEST_F(MainWindow, BatchOfAKilledProgramIsPutBackAtTheNextStartAfterYes)
{
    // What a program killed after its first rename leaves: the plan in the
    // journal beside the settings, no close record.
    const std::vector<std::string> files = { folder.write("a.jpg", "a"), folder.write("b.jpg", "b") };
    std::vector<core::PlannedRename> plan;
    for (const std::string& file : files)
        plan.push_back({ file, folder / ("P00" + std::to_string(plan.size() + 1) + ".jpg"),
            *platform::IdentityOf(file) });
    {
        core::Journal killed(core::JournalFolders(folder / "Renumbra.ini"));
        killed.begin(plan);
    }
    ASSERT_TRUE(MoveFileW(Wide(plan[0].from).c_str(), Wide(plan[0].to).c_str()));

    auto program = start();
    AnswerBox(*program, "確認",
        "前回の変換が途中で終わっています。\n元のファイル名に戻しますか？\n（1件のファイル、先頭は "
            + folder.path() + "\\）",
        IDYES);
    ASSERT_TRUE(WaitFor([&] { return program->gridRows() == 2; }));
    EXPECT_EQ(program->gridCell(1, 1), "a.jpg");
    EXPECT_EQ(program->gridCell(2, 1), "");
    EXPECT_EQ(readFile(files[0]), "a");
    EXPECT_FALSE(exists(plan[0].to));

    // Asked once: the next start is quiet.
    EXPECT_EQ(program->close(), 0u);
    program = start();
    program->choose(IDM_KM1);
    AnswerBox(*program, Title, "ヘルプ無くても使えるでしょう？", IDOK);
}

TEST_F(MainWindow, LastBatchReopenedAfterARestartIsUndone)
{
    const std::vector<std::string> files = { folder.write("a.jpg", "a"), folder.write("b.jpg", "b") };
    auto program = start(files);
    program->setText(IDC_EDIT1, "P");
    program->click(IDC_BUTTON2);
    AnswerBox(*program, "最終確認", "P001.jpg の様に変換します。\nよろしいですか？", IDYES);
    ASSERT_TRUE(WaitFor([&] { return program->gridCell(2, 2) == "P002.jpg"; }));
    EXPECT_EQ(program->close(), 0u);

    program = start();
    program->choose(IDM_KO1);
    ASSERT_TRUE(WaitFor([&] { return program->gridCell(2, 2) == "P002.jpg"; }));
    EXPECT_EQ(program->gridCell(1, 1), "a.jpg");
    EXPECT_EQ(program->gridCell(2, 1), "P001.jpg");
    program->choose(IDM_KU1);
    AnswerBox(*program, "アンドゥ", "全ての変更を元に戻します。よろしいですか？", IDYES);
    ASSERT_TRUE(WaitFor([&] { return program->gridCell(2, 2).empty(); }));
    EXPECT_EQ(readFile(files[0]), "a");
    EXPECT_EQ(readFile(files[1]), "b");
}

TEST_F(MainWindow, FilesOfOneShotShareANumberWhileTheOptionIsOnAndItIsKept)
{
    const std::vector<std::string> files
        = { folder.write("IMG1.jpg"), folder.write("IMG1.raw"), folder.write("IMG2.jpg") };
    const auto convert = [&](RunningProgram& program) {
        program.setText(IDC_EDIT1, "P");
        program.click(IDC_BUTTON2);
        AnswerBox(program, "最終確認", "P001.jpg の様に変換します。\nよろしいですか？", IDYES);
        ASSERT_TRUE(WaitFor([&] { return program.gridCell(2, 3) == "P002.jpg"; }));
        EXPECT_EQ(program.gridCell(2, 2), "P001.raw");
    };
    auto program = start(files);
    program->choose(IDM_SAMENUMBER1);
    convert(*program);
    program->choose(IDM_KU1);
    AnswerBox(*program, "アンドゥ", "全ての変更を元に戻します。よろしいですか？", IDYES);
    ASSERT_TRUE(WaitFor([&] { return program->gridCell(2, 3).empty(); }));
    EXPECT_EQ(program->close(), 0u);
    EXPECT_NE(settings().find("[SAME NUMBER]"), std::string::npos) << settings();
    EXPECT_NE(settings().find("SHARE=1"), std::string::npos) << settings();

    // The next start has it on.
    program = start(files);
    convert(*program);
}

TEST_F(MainWindow, PlannedNamesShowUntilTheConversionAndTheOptionIsKept)
{
    // Never on: the settings file has no word of it.
    auto program = start();
    EXPECT_EQ(program->close(), 0u);
    EXPECT_EQ(settings().find("[PLAN VIEW]"), std::string::npos) << settings();

    ASSERT_TRUE(CreateDirectoryW(Wide(folder / "photos").c_str(), nullptr));
    const std::string photos = folder / "photos";
    const std::vector<std::string> files = { photos + "\\a.jpg", photos + "\\b.jpg", photos + "\\P002.jpg" };
    for (const std::string& file : files)
        writeFile(file, file);
    // P002.jpg is not in the list: row 2's rename will fail.
    program = start({ files[0], files[1] });
    program->setText(IDC_EDIT1, "P");
    EXPECT_EQ(program->gridCell(2, 1), ""); // off at first
    program->choose(IDM_PLANVIEW1);
    ASSERT_TRUE(WaitFor([&] { return program->gridCell(2, 1) == "P001.jpg"; }));
    EXPECT_EQ(program->gridCell(2, 2), "P002.jpg");
    program->setText(IDC_EDIT2, "5");
    EXPECT_EQ(program->gridCell(2, 2), "P006.jpg");
    program->setText(IDC_EDIT2, "1");

    // The question counts the renames that will fail; then column 2 holds
    // what was done.
    program->click(IDC_BUTTON2);
    AnswerBox(*program, "最終確認", "P001.jpg の様に変換します。\nよろしいですか？\n（1件は変換できません）",
        IDYES);
    ASSERT_TRUE(WaitFor([&] { return program->gridCell(2, 2) == "変換エラー"; }));
    EXPECT_EQ(program->gridCell(2, 1), "P001.jpg");
    EXPECT_EQ(NamesIn(photos), (std::vector<std::string> { "P001.jpg", "P002.jpg", "b.jpg" }));
    EXPECT_EQ(program->close(), 0u);
    EXPECT_NE(settings().find("[PLAN VIEW]\nSHOW=1"), std::string::npos) << settings();

    // The next start shows the plan at once.
    program = start({ files[1] });
    EXPECT_TRUE(WaitFor([&] { return program->gridCell(2, 1) == "001.jpg"; }));
    program->choose(IDM_PLANVIEW1);
    ASSERT_TRUE(WaitFor([&] { return program->gridCell(2, 1).empty(); }));
    EXPECT_EQ(program->close(), 0u);
    EXPECT_NE(settings().find("[PLAN VIEW]\nSHOW=0"), std::string::npos) << settings();
}

// Every way of closing the main window saves the settings and ends the program.
struct CloseCase {
    const char* name;
    bool button; // BitBtn1 rather than a message
    UINT message;
    WPARAM argument;
};

const CloseCase CloseCases[] = {
    { "CloseButton", true, 0, 0 },
    { "ExitItem", false, WM_COMMAND, IDM_KX1 },
    { "CloseBox", false, WM_SYSCOMMAND, SC_CLOSE },
};

class Closing : public ProgramFolder, public ::testing::WithParamInterface<CloseCase> { };

TEST_P(Closing, SavesTheSettingsAndEndsTheProgram)
{
    const CloseCase& c = GetParam();
    auto program = start();
    program->setText(IDC_EDIT3, "4");
    if (c.button)
        program->click(IDC_BITBTN1);
    else
        PostMessageW(program->window(), c.message, c.argument, 0);
    EXPECT_TRUE(program->waitForExit());
    EXPECT_NE(settings().find("SCALE=4"), std::string::npos) << settings();
}

INSTANTIATE_TEST_SUITE_P(MainWindow, Closing, ::testing::ValuesIn(CloseCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindow, UnwritableSettingsFileIsReportedAndTheProgramStillEnds)
{
    writeFile(folder / "Renumbra.ini", "[SCALE]\r\nSCALE=3\r\n");
    ASSERT_TRUE(SetFileAttributesW(Wide(folder / "Renumbra.ini").c_str(), FILE_ATTRIBUTE_READONLY));
    auto program = start();
    program->setText(IDC_EDIT3, "4");
    PostMessageW(program->window(), WM_CLOSE, 0, 0);
    AnswerBox(*program, Title, folder / "Renumbra.ini に書き込めません.", IDOK);
    EXPECT_TRUE(program->waitForExit());
    SetFileAttributesW(Wide(folder / "Renumbra.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(settings(), "[SCALE]\r\nSCALE=3\r\n");
}

// The work area of the primary screen (the whole Wine desktop but what its
// task bar takes).
RECT PrimaryWorkArea()
{
    MONITORINFO info {};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromPoint({ 0, 0 }, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcWork;
}

// The places from the settings file that the three windows take: a place
// that leaves a window reachable (its title strip, 100 by 40, on the
// screen) is kept exactly, even partly off the screen; one that does not is
// moved just so far that the window lies within the screen; sizes are cut
// to the screen. What is saved is the place each window took.
TEST_F(MainWindow, PlacesFromTheSettingsKeepEveryWindowReachable)
{
    const RECT area = PrimaryWorkArea();
    ASSERT_GT(area.right - area.left, 600);
    const auto at = [](long value) { return std::to_string(value); };
    constexpr int Any = INT_MIN; // anywhere that keeps the window reachable
    constexpr int Flush = INT_MIN + 1; // the frame flush with the screen's far edge
    // The narrowest a side window is made, or the system's least width of
    // a sizable window when that is more.
    const int least = std::max(100, GetSystemMetrics(SM_CXMINTRACK));
    struct Frame {
        int left, top, width, height;
    };
    const struct {
        const char* name;
        std::string locate;
        Frame main, preview, darkSide;
        // The main window's client size; 0 for any within its limits.
        int clientWidth, clientHeight;
    } cases[] = {
        { "places and sizes on the screen are kept",
            "MAINX=20\r\nMAINY=30\r\nMAINH=400\r\nMAINW=500\r\nIMGX=5\r\nIMGY=6\r\nIMGW=408\r\n"
            "DIRX=7\r\nDIRY=8\r\nDIRW=444\r\n",
            { 20, 30, Any, Any }, { 5, 6, 408, Any }, { 7, 8, 444, 206 }, 500, 400 },
        { "partly off the screen but reachable, kept",
            "MAINX=-30\r\nMAINY=" + at(area.bottom - 40) + "\r\nIMGX=" + at(area.right - 100)
                + "\r\nIMGY=0\r\nDIRX=" + at(area.left - 228) + "\r\nDIRY=" + at(area.top)
                + "\r\nDIRW=328\r\n",
            { -30, int(area.bottom) - 40, Any, Any }, { int(area.right) - 100, Any, Any, Any },
            { int(area.left) - 228, int(area.top), 328, 206 }, 410, 295 },
        { "too little on the screen, moved just so far",
            "MAINX=" + at(area.right - 99) + "\r\nMAINY=" + at(area.bottom - 39)
                + "\r\nIMGX=-3000\r\nIMGY=-3000\r\nDIRX=" + at(area.left - 229)
                + "\r\nDIRY=5000\r\nDIRW=328\r\n",
            { Flush, Flush, Any, Any }, { int(area.left), int(area.top), Any, Any },
            { int(area.left), Flush, 328, 206 }, 410, 295 },
        { "a screen that is gone",
            "MAINX=5000\r\nMAINY=-5000\r\nIMGX=-2147483648\r\nIMGY=2147483647\r\nDIRX=2147483647\r\n"
            "DIRY=2147483647\r\n",
            { Flush, int(area.top), Any, Any }, { int(area.left), Flush, Any, Any },
            { Flush, Flush, Any, 206 }, 410, 295 },
        { "sizes too large for the screen are cut to it",
            "MAINX=0\r\nMAINY=0\r\nMAINH=2147483647\r\nMAINW=2147483647\r\n"
            "IMGX=0\r\nIMGY=0\r\nIMGW=2147483647\r\nDIRX=0\r\nDIRY=0\r\nDIRW=2147483647\r\n",
            { 0, 0, Any, int(area.bottom - area.top) }, { 0, 0, Any, Any },
            { 0, 0, int(area.right - area.left), 206 }, 600, 0 },
        { "the smallest sizes are the least each window takes",
            "MAINX=0\r\nMAINY=0\r\nMAINH=-2147483648\r\nMAINW=0\r\n"
            "IMGX=0\r\nIMGY=0\r\nIMGW=-2147483648\r\nDIRX=0\r\nDIRY=0\r\nDIRW=0\r\n",
            { 0, 0, Any, Any }, { 0, 0, least, Any }, { 0, 0, least, 206 }, 410, 295 },
    };
    const auto check = [&](HWND window, const Frame& expected) {
        RECT outer {};
        GetWindowRect(window, &outer);
        const std::string frame = at(outer.left) + "," + at(outer.top) + " " + at(outer.right - outer.left)
            + "x" + at(outer.bottom - outer.top);
        // Reachable, and within the screen's size.
        const long stripWidth = std::min(outer.right, area.right) - std::max(outer.left, area.left);
        const long stripHeight = std::min(outer.top + 40, area.bottom) - std::max(outer.top, area.top);
        EXPECT_TRUE(stripWidth >= 100 && stripHeight >= 40) << frame;
        EXPECT_LE(outer.right - outer.left, area.right - area.left) << frame;
        EXPECT_LE(outer.bottom - outer.top, area.bottom - area.top) << frame;
        const auto side = [&](int want, long value, long far, long extent) {
            if (want == Flush) {
                EXPECT_EQ(value + extent, far) << frame;
            } else if (want != Any) {
                EXPECT_EQ(value, want) << frame;
            }
        };
        side(expected.left, outer.left, area.right, outer.right - outer.left);
        side(expected.top, outer.top, area.bottom, outer.bottom - outer.top);
        side(expected.width, outer.right - outer.left, 0, 0);
        side(expected.height, outer.bottom - outer.top, 0, 0);
        return outer;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(folder / "Renumbra.ini", "[IMG VIEW]\r\nIMGFLG=1\r\n[LOCATE]\r\n" + c.locate);
        auto program = start();
        const HWND preview = program->waitForWindow(L"TForm3");
        ASSERT_TRUE(preview);
        program->choose(IDM_DARKSIDE1);
        const HWND darkSide = program->waitForWindow(L"TForm4");
        ASSERT_TRUE(darkSide);
        RECT main, taken;
        {
            SCOPED_TRACE("main window");
            main = check(program->window(), c.main);
            GetClientRect(program->window(), &taken);
            if (c.clientWidth) {
                EXPECT_EQ(taken.right, c.clientWidth);
            }
            if (c.clientHeight) {
                EXPECT_EQ(taken.bottom, c.clientHeight);
            }
            EXPECT_GE(taken.right, 410);
            EXPECT_LE(taken.right, 600);
            EXPECT_GE(taken.bottom, 295);
        }
        RECT previewFrame, darkSideFrame;
        {
            SCOPED_TRACE("preview");
            previewFrame = check(preview, c.preview);
        }
        {
            SCOPED_TRACE("DarkSide");
            darkSideFrame = check(darkSide, c.darkSide);
        }
        EXPECT_EQ(program->close(), 0u);
        const std::string ini = settings();
        for (const std::string& line :
            { "MAINX=" + at(main.left), "MAINY=" + at(main.top), "MAINH=" + at(taken.bottom),
                "MAINW=" + at(taken.right), "IMGX=" + at(previewFrame.left), "IMGY=" + at(previewFrame.top),
                "IMGW=" + at(previewFrame.right - previewFrame.left), "DIRX=" + at(darkSideFrame.left),
                "DIRY=" + at(darkSideFrame.top), "DIRW=" + at(darkSideFrame.right - darkSideFrame.left) })
            EXPECT_NE(ini.find(line + "\r\n"), std::string::npos) << line << " in\n" << ini;
    }
}

// A settings file over the reading limit: the defaults apply, the user
// hears of it once the window is up, and the close leaves it as it was.
TEST_F(MainWindow, SettingsFileTooLargeToReadIsToldOfAndLeftAlone)
{
    std::string large = "[SCALE]\r\nSCALE=4\r\n";
    large.resize(platform::MaxIniFileBytes + 1, ';');
    writeFile(folder / "Renumbra.ini", large);
    auto program = start();
    AnswerBox(*program, Title, folder / "Renumbra.ini は大きすぎるため読み書きしません.", IDOK);
    EXPECT_EQ(program->text(program->control(IDC_EDIT3)), "3") << "the defaults";
    program->setText(IDC_EDIT3, "5");
    EXPECT_EQ(program->close(), 0u) << "no second box";
    EXPECT_TRUE(settings() == large) << "the file is left alone";
}

// Commands that stop with a box and change nothing.
struct RefusalCase {
    const char* name;
    bool withFile;
    int command; // a button or a menu item
    bool menu;
    const char* digitCount; // nullptr: as it is
    const char* caption;
    const char* text;
};

const RefusalCase RefusalCases[] = {
    { "EmptyList", false, IDC_BUTTON2, false, nullptr, "確認", "変換対象を選択してください。" },
    { "DigitCountNoInteger", true, IDC_BUTTON2, false, "abc", "ファイル名一括変更ツール",
        "'abc' は整数ではありません." },
    { "Help", false, IDM_KM1, true, nullptr, "ファイル名一括変更ツール", "ヘルプ無くても使えるでしょう？" },
};

class Refusal : public ProgramFolder, public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(Refusal, ShowsItsBoxWithOneOkButton)
{
    const RefusalCase& c = GetParam();
    std::vector<std::string> arguments;
    if (c.withFile)
        arguments.push_back(folder.write("a.jpg"));
    auto program = start(arguments);
    if (c.digitCount)
        program->setText(IDC_EDIT3, c.digitCount);
    if (c.menu)
        program->choose(c.command);
    else
        program->click(c.command);
    const Box box = program->waitForBox();
    ASSERT_TRUE(box.window);
    EXPECT_EQ(box.caption, c.caption);
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.buttons, (std::vector<int> { IDOK }));
    program->answer(box, IDOK);
    if (c.withFile) {
        EXPECT_TRUE(exists(folder / "a.jpg"));
        EXPECT_EQ(program->gridCell(2, 1), "");
    }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, Refusal, ::testing::ValuesIn(RefusalCases),
    [](const auto& info) { return std::string(info.param.name); });

// A control's place in the main window's client area.
RECT PlaceOf(HWND control)
{
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

TEST_F(MainWindow, StartsWithTheDesignedLayoutAndTheFocusOnButton1)
{
    auto program = start();
    EXPECT_EQ(program->text(program->window()), "ファイル名一括変更ツール Renumbra");
    RECT client;
    GetClientRect(program->window(), &client);
    EXPECT_EQ(client.right, 410);
    EXPECT_EQ(client.bottom, 295);

    const struct {
        int id;
        const char* text;
        RECT place; // left, top, right, bottom
    } controls[] = {
        { IDC_BUTTON1, "選択", { 15, 15, 115, 55 } },
        { IDC_EDIT1, "", { 15, 80, 115, 101 } },
        { IDC_EDIT2, "1", { 75, 110, 115, 131 } },
        { IDC_EDIT3, "3", { 75, 140, 100, 161 } },
        { IDC_UPDOWN1, nullptr, { 100, 140, 119, 161 } },
        { IDC_BUTTON2, "変換", { 15, 170, 115, 210 } },
        { IDC_BITBTN1, "閉じる(&C)", { 15, 220, 115, 260 } },
        { IDC_SG1, nullptr, { 130, 0, 410, 275 } },
        { IDC_PANEL1, nullptr, { 0, 0, 130, 275 } },
        { IDC_LABEL3, "固定文字列", { 15, 65, -1, -1 } },
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.id);
        HWND control = program->control(c.id);
        ASSERT_TRUE(control);
        const RECT place = PlaceOf(control);
        EXPECT_EQ(place.left, c.place.left);
        EXPECT_EQ(place.top, c.place.top);
        if (c.place.right >= 0) { // a label takes the size of its text
            EXPECT_EQ(place.right, c.place.right);
            EXPECT_EQ(place.bottom, c.place.bottom);
        }
        if (c.text) {
            EXPECT_EQ(program->text(control), c.text);
        }
    }
    // The up-down control counts 2 to 5 in its buddy, the digit-count field.
    const LRESULT range = SendMessageW(program->control(IDC_UPDOWN1), UDM_GETRANGE, 0, 0);
    EXPECT_EQ(LOWORD(range), 5);
    EXPECT_EQ(HIWORD(range), 2);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(program->control(IDC_UPDOWN1), UDM_GETBUDDY, 0, 0)),
        program->control(IDC_EDIT3));
    // Written at the end of the start, after the window appeared (the window
    // is created with "ﾌｫﾙﾀﾞ" and no space), the count panel last.
    EXPECT_TRUE(WaitFor([&] { return program->statusPanel(0) == "ﾌｫﾙﾀﾞ "; })) << program->statusPanel(0);
    EXPECT_EQ(program->statusPanel(1), "0ﾌｧｲﾙ");

    // The focus is Button1's whenever the window is active.
    EXPECT_TRUE(WaitFor([&] {
        program->activate();
        return program->focus() == program->control(IDC_BUTTON1);
    }));
}

TEST_F(MainWindow, TabGoesThroughTheControlsInTheDesignedOrder)
{
    auto program = start({ folder.write("a.jpg") });
    // The order the dialog navigation of the message loop follows. The
    // up-down control and the panel take no focus of their own.
    HWND control = program->control(IDC_BUTTON1);
    for (int id : { IDC_EDIT1, IDC_EDIT2, IDC_EDIT3, IDC_BUTTON2, IDC_BITBTN1, IDC_SG1, IDC_BUTTON1 }) {
        SCOPED_TRACE(id);
        control = GetNextDlgTabItem(program->window(), control, FALSE);
        EXPECT_EQ(control, program->control(id));
    }
}

TEST_F(MainWindow, SettingsInCodePage932AreReadAndWrittenBackByteForByte)
{
    // A file as an earlier Shift-JIS program left it, with a section only
    // the user writes.
    const std::string destination = Cp932FromUtf8("D:\\写真\\ねこ\\,ねこ");
    writeFile(folder / "Renumbra.ini",
        "[SPI "
        "PASS]\r\nPASS=C:\\spi\\\r\n[SCALE]\r\nSCALE=9\r\n[LOCATE]\r\nMAINX=123\r\nMAINY=77\r\nMAINW=500\r\n"
        "[DIR]\r\n1="
            + destination + "\r\n");
    auto program = start();
    EXPECT_EQ(program->text(program->control(IDC_EDIT3)), "9");
    RECT client;
    GetClientRect(program->window(), &client);
    EXPECT_EQ(client.right, 500);
    EXPECT_EQ(client.bottom, 295);
    RECT outer;
    GetWindowRect(program->window(), &outer);
    EXPECT_EQ(outer.left, 123);
    EXPECT_EQ(outer.top, 77);

    program->choose(IDM_SUSIEPLUGIN1);
    AnswerBox(*program, "About SUSIE Plug-in Dir", "C:\\spi\\", IDOK);

    EXPECT_EQ(program->close(), 0u);
    const std::string ini = settings();
    for (const std::string& line : { std::string("PASS=C:\\spi\\"), std::string("SCALE=9"),
             std::string("MAINW=500"), "1=" + destination, std::string("[LAST DIR]") })
        EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
}

TEST_F(MainWindow, MenuKeysRunTheirCommandsButLeaveTheEditFieldsTheirOwn)
{
    auto program = start({ folder.write("a.jpg"), folder.write("b.jpg") });
    const auto key = [&](int control, WPARAM key) {
        PostMessageW(program->control(control), WM_KEYDOWN, key, 1);
        PostMessageW(program->control(control), WM_KEYUP, key, 1 | 3u << 30);
    };
    // Delete in an edit field is the field's.
    key(IDC_EDIT1, VK_DELETE);
    key(IDC_BUTTON1, VK_F1); // a box, once the keys before it are handled
    AnswerBox(*program, Title, "ヘルプ無くても使えるでしょう？", IDOK);
    EXPECT_EQ(program->gridRows(), 2);

    key(IDC_SG1, VK_DELETE);
    EXPECT_TRUE(WaitFor([&] { return program->gridRows() == 1; }));
    EXPECT_EQ(program->gridCell(1, 1), "b.jpg");
    EXPECT_EQ(program->statusPanel(1), "1ﾌｧｲﾙ");
}

// The middle of a data row of the grid, in the grid's client area.
POINT GridRowPoint(const RunningProgram& program, int row, int x)
{
    RECT header;
    GetWindowRect(FindWindowExW(program.control(IDC_SG1), nullptr, WC_HEADERW, nullptr), &header);
    return { x, (header.bottom - header.top) + (row - 1) * 16 + 8 };
}

LPARAM Point(POINT point)
{
    return MAKELPARAM(point.x, point.y);
}

TEST_F(MainWindow, RowDraggedByItsHandleMovesToWhereItIsLetGo)
{
    auto program = start(
        { folder.write("a.jpg"), folder.write("b.jpg"), folder.write("c.jpg"), folder.write("d.jpg") });
    HWND grid = program->control(IDC_SG1);

    // The release of a drag comes to the main window, which holds the mouse.
    const auto letGo = [&](int row, int x) {
        POINT point = GridRowPoint(*program, row, x);
        MapWindowPoints(grid, program->window(), &point, 1);
        PostMessageW(program->window(), WM_LBUTTONUP, 0, Point(point));
    };

    // Held by the name, a row only selects.
    PostMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, Point(GridRowPoint(*program, 1, 60)));
    PostMessageW(grid, WM_MOUSEMOVE, MK_LBUTTON, Point(GridRowPoint(*program, 2, 60)));
    letGo(3, 60);
    program->choose(IDM_KM1); // its box comes once the mouse is handled
    AnswerBox(*program, Title, "ヘルプ無くても使えるでしょう？", IDOK);
    EXPECT_EQ(program->gridCell(1, 1), "a.jpg");

    // Held by the handle, it moves with all its cells.
    PostMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, Point(GridRowPoint(*program, 1, 5)));
    PostMessageW(grid, WM_MOUSEMOVE, MK_LBUTTON, Point(GridRowPoint(*program, 2, 5)));
    ASSERT_TRUE(WaitFor([&] { return program->capture() == program->window(); }));
    letGo(3, 5);
    ASSERT_TRUE(WaitFor([&] { return program->gridCell(1, 3) == "a.jpg"; }));
    EXPECT_EQ(program->gridCell(1, 1), "b.jpg");
    EXPECT_EQ(program->gridCell(1, 2), "c.jpg");
    EXPECT_EQ(program->gridCell(3, 3), folder / "a.jpg");
    EXPECT_EQ(program->gridCell(1, 4), "d.jpg");
}

TEST_F(MainWindow, SortsFromTheMenusOrderTheRowsByNameAndByDate)
{
    // Written oldest first in reverse name order.
    const std::vector<std::string> files
        = { folder.write("c.jpg"), folder.write("B.jpg"), folder.write("a.jpg") };
    FILETIME time { 0, 0x01D00000 };
    for (const std::string& file : files) {
        HANDLE handle
            = CreateFileW(Wide(file).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        SetFileTime(handle, nullptr, nullptr, &time);
        CloseHandle(handle);
        time.dwHighDateTime += 0x100;
    }
    auto program = start({ files[1], files[0], files[2] });
    const auto names = [&] {
        return std::vector<std::string> { program->gridCell(1, 1), program->gridCell(1, 2),
            program->gridCell(1, 3) };
    };
    using Names = std::vector<std::string>;
    program->choose(IDM_KS2);
    EXPECT_TRUE(WaitFor([&] { return names() == Names { "a.jpg", "B.jpg", "c.jpg" }; })) << names()[0];
    program->choose(IDM_K6);
    EXPECT_TRUE(WaitFor([&] { return names() == Names { "c.jpg", "B.jpg", "a.jpg" }; })) << names()[0];
}

TEST_F(MainWindow, RightClickMakesItsRowCurrentAndOpensThePopupMenu)
{
    auto program = start({ folder.write("a.jpg"), folder.write("b.jpg"), folder.write("c.jpg") });
    HWND grid = program->control(IDC_SG1);
    const LPARAM third = Point(GridRowPoint(*program, 3, 60));
    PostMessageW(grid, WM_RBUTTONDOWN, MK_RBUTTON, third);
    PostMessageW(grid, WM_RBUTTONUP, 0, third);
    HWND menu = program->waitForWindow(L"#32768");
    ASSERT_TRUE(menu);
    // Escape closes the menu and leaves the list as it was.
    PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(menu); }));
    EXPECT_EQ(program->gridRows(), 3);
    // The row commands act on that row.
    PostMessageW(grid, WM_KEYDOWN, VK_DELETE, 1);
    ASSERT_TRUE(WaitFor([&] { return program->gridRows() == 2; }));
    EXPECT_EQ(program->gridCell(1, 2), "b.jpg");
}

TEST_F(MainWindow, CursorKeysMoveTheCurrentRowTheRowCommandsActOn)
{
    std::vector<std::string> files;
    for (const char* name : { "a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg" })
        files.push_back(folder.write(name));
    auto program = start(files);
    HWND grid = program->control(IDC_SG1);
    const auto press = [&](WPARAM key) { PostMessageW(grid, WM_KEYDOWN, key, 1); };
    const auto names = [&] {
        std::string all;
        for (int row = 1; row <= program->gridRows(); ++row)
            all += program->gridCell(1, row)[0];
        return all;
    };
    // Each step: keys that move the current row, then Delete, which takes it.
    const struct {
        std::vector<WPARAM> keys;
        const char* left;
    } steps[] = {
        { { VK_END }, "abcd" },
        { { VK_HOME, VK_DOWN, VK_DOWN }, "abd" },
        { { VK_UP }, "ad" },
        { { VK_NEXT, VK_PRIOR, VK_UP }, "d" },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.left);
        for (WPARAM key : step.keys)
            press(key);
        press(VK_DELETE);
        EXPECT_TRUE(WaitFor([&] { return names() == step.left; }, 3000)) << names();
    }
}

TEST_F(MainWindow, AboutBoxShowsTheVersionEachTimeItOpens)
{
    auto program = start();
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        program->choose(IDM_KA1);
        HWND about = program->waitForWindow(L"TForm2");
        ASSERT_TRUE(about);
        EXPECT_EQ(program->text(about), "Abort");
        RECT client;
        GetClientRect(about, &client);
        EXPECT_EQ(client.right, 313);
        EXPECT_EQ(client.bottom, 188);
        EXPECT_EQ(program->text(GetDlgItem(about, IDC_FORM2_LABEL1)), "ファイル名一括変更ツール");
        EXPECT_EQ(program->text(GetDlgItem(about, IDC_FORM2_LABEL3)), "Version 1.5a");
        const RECT ok = PlaceOf(GetDlgItem(about, IDOK));
        EXPECT_EQ(ok.left, 116);
        EXPECT_EQ(ok.top, 150);
        // Modal: the main window takes no input until OK.
        EXPECT_FALSE(IsWindowEnabled(program->window()));
        PostMessageW(GetDlgItem(about, IDOK), BM_CLICK, 0, 0);
        EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(about); }));
        EXPECT_TRUE(IsWindowEnabled(program->window()));
    }
}

TEST_F(MainWindow, ClientSizeSnapsIntoItsBoundsAndTheGridFollows)
{
    auto program = start();
    HWND window = program->window();
    const struct {
        int width, height; // asked for
        int clientWidth, clientHeight; // got
    } cases[] = {
        { 300, 200, 410, 295 },
        { 800, 400, 600, 400 },
        { 500, 350, 500, 350 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        RECT outer { 0, 0, c.width, c.height };
        AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), TRUE, 0);
        SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
            SWP_NOMOVE | SWP_NOZORDER);
        RECT client;
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, c.clientWidth);
        EXPECT_EQ(client.bottom, c.clientHeight);
        const RECT grid = PlaceOf(program->control(IDC_SG1));
        EXPECT_EQ(grid.right - grid.left, c.clientWidth - 130);
        EXPECT_EQ(grid.bottom - grid.top, c.clientHeight - 20);
        EXPECT_EQ(SendMessageW(program->control(IDC_SG1), LVM_GETCOLUMNWIDTH, 2, 0), c.clientWidth - 286);
    }
}

} // namespace

namespace {

// The preview the settings switch on shows the command line's first file
// through wic beside the program, and its place and state are saved.
TEST_F(MainWindow, PreviewShowsTheFirstFileThroughWicBesideTheProgram)
{
    const std::string plugin = std::string("wic") + (sizeof(void*) == 8 ? ".sph" : ".spi");
    ASSERT_TRUE(CopyFileW(Wide(std::string(RENUMBRA_WIN32_OUTPUT) + "/" + plugin).c_str(),
        Wide(folder / plugin).c_str(), FALSE));
    TempDir files;
    const std::string photo = files / "写真.jpg";
    ASSERT_TRUE(CopyFileW(
        Wide(std::string(RENUMBRA_WIN32_PICTURES) + "/photo.jpg").c_str(), Wide(photo).c_str(), FALSE));
    writeFile(
        folder / "Renumbra.ini", "[IMG VIEW]\r\nIMGFLG=1\r\n[LOCATE]\r\nIMGX=40\r\nIMGY=50\r\nIMGW=408\r\n");
    auto program = start({ photo });
    const HWND preview = program->waitForWindow(L"TForm3");
    ASSERT_TRUE(preview);
    EXPECT_TRUE(WaitFor([&] { return program->text(preview) == photo; })) << program->text(preview);
    // A 48 x 32 picture: the height is two thirds of the width.
    RECT client {};
    GetClientRect(preview, &client);
    EXPECT_EQ(client.bottom, client.right * 2 / 3);
    RECT outer {};
    GetWindowRect(preview, &outer);
    EXPECT_EQ(outer.left, 40);
    EXPECT_EQ(outer.top, 50);
    EXPECT_EQ(outer.right - outer.left, 408);

    EXPECT_EQ(program->close(), 0u);
    const std::string ini = settings();
    for (const char* line : { "IMGFLG=1", "IMGX=40", "IMGY=50", "IMGW=408" })
        EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
}

// The program closes at once and cleanly while its preview's worker is
// reading the next row's large picture ahead.
TEST_F(MainWindow, ClosingWhileThePreviewReadsAheadEndsTheProgram)
{
    TempDir files;
    const std::string first = files.write("a.bmp", wintest::Bmp(40, 20, 0, 0));
    files.write("b.bmp", wintest::Bmp(5000, 4000, 0, 0));
    writeFile(folder / "Renumbra.ini", "[IMG VIEW]\r\nIMGFLG=1\r\n");
    auto program = start({ first, files / "b.bmp" });
    const HWND preview = program->waitForWindow(L"TForm3");
    ASSERT_TRUE(preview);
    ASSERT_TRUE(WaitFor([&] { return program->text(preview) == first; })) << program->text(preview);
    EXPECT_EQ(program->close(), 0u);
    EXPECT_NE(settings().find("IMGFLG=1"), std::string::npos) << settings();
}

} // namespace

// The DarkSide window of a running program: its destination table SG2 and
// the cell editor over it.
class DarkSideTable {
public:
    explicit DarkSideTable(const RunningProgram& program)
        : m_program(program)
        , m_window(program.waitForWindow(L"TForm4"))
        , m_grid(GetDlgItem(m_window, IDC_SG2))
    {
    }
    bool found() const { return m_window && m_grid; }

    // Opens the editor over the directory cell of a digit's row, as a double
    // click does; the editor.
    HWND open(int digit) const
    {
        RECT header;
        GetWindowRect(reinterpret_cast<HWND>(SendMessageW(m_grid, LVM_GETHEADER, 0, 0)), &header);
        const int y = static_cast<int>(header.bottom - header.top) + (digit - 1) * 16 + 8;
        SendMessageW(m_grid, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(30, y));
        return editor();
    }
    HWND editor() const { return GetDlgItem(m_window, IDC_SG2EDIT); }
    HWND window() const { return m_window; }
    static void type(HWND editor, const std::string& text)
    {
        const std::wstring wide = Wide(text);
        SendMessageW(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    }
    // Types a directory into the cell of a digit's row, as a double click,
    // the text and Enter do.
    void setDirectory(int digit, const std::string& directory) const
    {
        const HWND cellEditor = open(digit);
        type(cellEditor, directory);
        SendMessageW(cellEditor, WM_KEYDOWN, VK_RETURN, 1);
    }
    std::string cell(int column, int digit) const { return m_program.listCell(m_grid, column, digit - 1); }

private:
    const RunningProgram& m_program;
    HWND m_window;
    HWND m_grid;
};

TEST_F(MainWindow, DarkSideKeysMoveFilesPutThemBackAndFailWithoutLosingThem)
{
    const std::string source = folder / "src";
    const std::string first = folder / "一番";
    const std::string second = folder / "two";
    for (const std::string& made : { source, first, second })
        ASSERT_TRUE(CreateDirectoryW(Wide(made).c_str(), nullptr));
    std::vector<std::string> files;
    for (const char* name : { "a.jpg", "b.jpg", "c.jpg", "d.jpg" }) {
        files.push_back(source + "\\" + name);
        writeFile(files.back(), name);
    }
    auto program = start(files);
    program->choose(IDM_DARKSIDE1);
    DarkSideTable destinations(*program);
    ASSERT_TRUE(destinations.found());
    destinations.setDirectory(1, first + "\\");
    destinations.setDirectory(2, second + "\\");
    // A folder that does not exist.
    destinations.setDirectory(3, folder / "nowhere\\");
    EXPECT_EQ(destinations.cell(1, 1), first + "\\");
    EXPECT_EQ(destinations.cell(1, 2), second + "\\");

    const HWND grid = program->control(IDC_SG1);
    const auto press = [&](wchar_t key, int row, const std::string& expected) {
        PostMessageW(grid, WM_CHAR, key, 1);
        EXPECT_TRUE(WaitFor([&] { return program->gridCell(2, row) == expected; }))
            << static_cast<char>(key) << " on row " << row << ": " << program->gridCell(2, row);
    };
    // Each key moves the current row's file and steps on to the next row.
    press(L'1', 1, first + "\\a.jpg");
    press(L'2', 2, second + "\\b.jpg");
    press(L'3', 3, "移動エラー");
    EXPECT_EQ(NamesIn(first), std::vector<std::string> { "a.jpg" });
    EXPECT_EQ(NamesIn(second), std::vector<std::string> { "b.jpg" });
    EXPECT_EQ(NamesIn(source), (std::vector<std::string> { "c.jpg", "d.jpg" }));
    // "-" on a file that never moved: the move back fails, the cell stays blank.
    press(L'-', 4, "");
    EXPECT_TRUE(exists(source + "\\d.jpg"));

    // "-" on a moved file brings it back; a digit without a directory does
    // nothing and keeps the current row.
    PostMessageW(grid, WM_KEYDOWN, VK_HOME, 1);
    press(L'-', 1, "");
    PostMessageW(grid, WM_CHAR, L'9', 1);
    press(L'-', 2, "");
    EXPECT_EQ(NamesIn(source), (std::vector<std::string> { "a.jpg", "b.jpg", "c.jpg", "d.jpg" }));
    EXPECT_TRUE(NamesIn(first).empty());

    // Leaving DarkSide empties the table and leaves the files where they are.
    // A row marked by a failed move has no known place for its file.
    press(L'1', 3, "移動エラー");
    PostMessageW(grid, WM_KEYDOWN, VK_END, 1);
    press(L'1', 4, first + "\\d.jpg");
    program->choose(IDM_DARKSIDE1);
    EXPECT_TRUE(WaitFor([&] { return program->gridCell(1, 1).empty(); }));
    EXPECT_EQ(program->gridRows(), 1);
    EXPECT_EQ(program->statusPanel(1), "0ﾌｧｲﾙ");
    EXPECT_EQ(NamesIn(first), std::vector<std::string> { "d.jpg" });
    EXPECT_EQ(program->close(), 0u);
    EXPECT_NE(settings().find("1=" + Cp932FromUtf8(first + "\\") + ","), std::string::npos) << settings();

    // The destinations come back at the next start and move at once.
    program = start({ source + "\\a.jpg" });
    program->choose(IDM_DARKSIDE1);
    DarkSideTable again(*program);
    ASSERT_TRUE(again.found());
    EXPECT_EQ(again.cell(1, 1), first + "\\");
    EXPECT_EQ(again.cell(1, 2), second + "\\");
    PostMessageW(program->control(IDC_SG1), WM_CHAR, L'1', 1);
    EXPECT_TRUE(WaitFor([&] { return program->gridCell(2, 1) == first + "\\a.jpg"; }));
    EXPECT_TRUE(exists(first + "\\a.jpg"));
    EXPECT_EQ(program->close(), 0u);
}

// Tests run side by side, and any program may take the activation while a
// cell is typed: the editor stays open with what was typed so far, and the
// focus comes back to it with the window; only the focus moving on inside
// the program ends the edit.
TEST_F(MainWindow, DarkSideCellEditOutlivesAnotherProgramTakingTheActivation)
{
    auto program = start({ folder.write("a.jpg") });
    program->choose(IDM_DARKSIDE1);
    DarkSideTable destinations(*program);
    ASSERT_TRUE(destinations.found());
    // The window made the foreground one: a focus held by a program in the
    // background is lost only when that program is the foreground one.
    const auto activate = [](HWND window) {
        SetForegroundWindow(window);
        return GetForegroundWindow() == window;
    };

    const HWND editor = destinations.open(1);
    DarkSideTable::type(editor, "D:\\half");
    ASSERT_TRUE(WaitFor([&] { return activate(destinations.window()) && program->focus() == editor; }));
    // A window of this test process takes the activation.
    const HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr,
        nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(other);
    EXPECT_TRUE(WaitFor([&] {
        activate(other);
        return program->focus() != editor;
    }));
    DestroyWindow(other);
    EXPECT_TRUE(IsWindowVisible(editor));
    EXPECT_EQ(destinations.cell(1, 1), "D:\\half");
    EXPECT_TRUE(WaitFor([&] { return activate(destinations.window()) && program->focus() == editor; }));
    DarkSideTable::type(editor, "D:\\half\\done\\");
    SendMessageW(editor, WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_FALSE(IsWindowVisible(editor));
    EXPECT_EQ(destinations.cell(1, 1), "D:\\half\\done\\");

    // The main window taking the focus ends the edit and keeps the text.
    destinations.open(2);
    DarkSideTable::type(editor, "E:\\");
    EXPECT_TRUE(WaitFor([&] {
        activate(destinations.window());
        activate(program->window());
        return !IsWindowVisible(editor);
    }));
    EXPECT_EQ(destinations.cell(1, 2), "E:\\");
    EXPECT_EQ(program->close(), 0u);
    EXPECT_NE(settings().find("2=E:\\,"), std::string::npos) << settings();
}

TEST_F(MainWindow, DigitKeysMoveNothingWithoutDarkSide)
{
    const std::string target = folder / "t";
    ASSERT_TRUE(CreateDirectoryW(Wide(target).c_str(), nullptr));
    writeFile(folder / "Renumbra.ini", "[DIR]\r\n1=" + Cp932FromUtf8(target + "\\") + ",\r\n");
    const std::string file = folder.write("a.jpg");
    auto program = start({ file });
    // Sent, not posted: handled when the call returns.
    SendMessageW(program->control(IDC_SG1), WM_CHAR, L'1', 1);
    EXPECT_EQ(program->gridCell(2, 1), "");
    EXPECT_TRUE(exists(file));
}
