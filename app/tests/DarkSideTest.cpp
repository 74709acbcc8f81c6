// DarkSide through the real main window and DarkSide window: keys typed
// into SG1 move the files on disk and the table records where they went.
#include "app/tests/MainWindowFixture.h"

#include "preview/StretchImage.h"
#include "tests/support/CurrentFolder.h"

#include <QAction>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

using namespace apptest;
using core::FileTable;

namespace {

using Names = std::vector<std::string>;

// One key typed into SG1, after the program puts the cursor on `row`
// (0: the cursor stays where it is).
struct Press {
    int row;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// Each test loads files into the real table, types keys with press() and then compares two records
// of the outcome: the table's Result column and the files that disk() finds. Expected texts are
// written relative to the test's folder and completed by below().
class DarkSideTest : public MainWindowTest {
protected:
    // Loads a.jpg, b.jpg and c.jpg from `base`, gives the keys 2, 3 and 4
    // destinations below it (4 without a closing "/"), gives 6 the folder d3
    // without its "/" and switches DarkSide on through the menu. The destination of 2 already holds a b.jpg.
    void startSorting(const testsupport::TempDir& base, bool darkSide = true)
    {
        for (const char* folder : { "d2", "d3" })
            ASSERT_EQ(::mkdir((base / folder).c_str(), 0755), 0);
        // Key 2 on b.jpg must fail because of this file, and its different content would show an
        // overwrite.
        base.write("d2/b.jpg", "resident");
        Names paths;
        // Each file holds its own name as content, so disk() still tells which file it was after a
        // move: "/d3/ca.jpg: a.jpg" is a.jpg under a new name.
        for (const char* name : { "a.jpg", "b.jpg", "c.jpg" })
            paths.push_back(base.write(name, name));
        start(paths);
        Form4->setDirectory(2, base / "d2/");
        Form4->setDirectory(3, base / "d3/");
        // No folder d3/c exists, so the text is simply put before the file name: a.jpg goes to
        // d3/ca.jpg.
        Form4->setDirectory(4, base / "d3/c");
        // Here the text names an existing folder, so the missing "/" is supplied and a.jpg goes to
        // d3/a.jpg, not to d3a.jpg.
        Form4->setDirectory(6, base / "d3");
        // Key 5 gets a description alone, which must not make it a destination.
        Form4->setDescription(5, "no directory");
        if (darkSide)
            form->DarkSide1->trigger();
        // A failed ASSERT returns from the function it stands in, which is why this helper returns
        // void.
        ASSERT_EQ(Form4->isVisible(), darkSide);
    }

    void press(const Press& p)
    {
        if (p.row != 0)
            form->SG1->selectTableRow(p.row);
        // keyClick delivers the key before it returns, so the callers can look at the disk and the
        // table right after it.
        QTest::keyClick(form->SG1, p.key, p.modifiers);
    }

    // Every file below `base` as "/relative/path: content", sorted.
    static Names disk(const testsupport::TempDir& base)
    {
        // Empty folders do not appear here. Cutting off the base path leaves the leading "/", as
        // in "/d2/b.jpg: resident".
        Names found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(base.path()))
            if (entry.is_regular_file())
                found.push_back(entry.path().string().substr(base.path().size()) + ": "
                    + testsupport::readFile(entry.path().string()));
        // The directory iterator promises no order, so the lists could not be compared without
        // sorting.
        std::sort(found.begin(), found.end());
        return found;
    }

    // Texts starting with "/" are paths below `base`.
    static Names below(const testsupport::TempDir& base, Names texts)
    {
        // Empty texts and marks such as 移動エラー do not start with "/" and stay as they are.
        for (std::string& text : texts)
            if (!text.empty() && text[0] == '/')
                text = base.path() + text;
        return texts;
    }

    bool rowItemsEnabled()
    {
        // The signal a menu gives before it opens is emitted by hand, so the state read next is
        // the one a user would meet, without a popup on the screen.
        emit form->KE1->aboutToShow();
        return form->K2->isEnabled();
    }

    // Gives an empty text when no dialog came up, as back() must not be called on an empty list;
    // the comparison then fails cleanly.
    std::string lastNotice() { return dialogs.asked.empty() ? std::string() : dialogs.asked.back().text; }
};

// What disk() gives right after startSorting(), and again whenever nothing was moved or everything
// was brought back.
const Names Untouched = { "/a.jpg: a.jpg", "/b.jpg: b.jpg", "/c.jpg: c.jpg", "/d2/b.jpg: resident" };

TEST_F(DarkSideTest, KeysTypedIntoTheTable)
{
    struct Case {
        const char* name;
        std::vector<Press> presses;
        Names results; // column 2 of rows 1 to 3
        // A digit with a destination and minus both step one row down, even when the move fails or
        // there is nothing to bring back. Keys without a destination stay on the row, and so does
        // the last row.
        int currentRow;
        Names disk;
        // When false, the DarkSide window stays hidden and the digits must do nothing.
        bool darkSide = true;
    };
    // In "a second digit moves the file on" the first key takes a.jpg to d2 and the cursor to row
    // 2. press() then goes back to row 1, and the second key must take the file from d2, where it
    // now is, and not from the path it was loaded from.
    const Case cases[] = {
        { "a digit moves the file and selects the next row", { { 1, Qt::Key_2 } }, { "/d2/a.jpg", "", "" }, 2,
            { "/b.jpg: b.jpg", "/c.jpg: c.jpg", "/d2/a.jpg: a.jpg", "/d2/b.jpg: resident" } },
        { "the numeric pad's digit", { { 1, Qt::Key_2, Qt::KeypadModifier } }, { "/d2/a.jpg", "", "" }, 2,
            { "/b.jpg: b.jpg", "/c.jpg: c.jpg", "/d2/a.jpg: a.jpg", "/d2/b.jpg: resident" } },
        { "a second digit moves the file on", { { 1, Qt::Key_2 }, { 1, Qt::Key_3 } }, { "/d3/a.jpg", "", "" },
            2, { "/b.jpg: b.jpg", "/c.jpg: c.jpg", "/d2/b.jpg: resident", "/d3/a.jpg: a.jpg" } },
        { "a directory without a closing separator", { { 1, Qt::Key_4 } }, { "/d3/ca.jpg", "", "" }, 2,
            { "/b.jpg: b.jpg", "/c.jpg: c.jpg", "/d2/b.jpg: resident", "/d3/ca.jpg: a.jpg" } },
        { "a folder typed without its closing separator", { { 1, Qt::Key_6 } }, { "/d3/a.jpg", "", "" }, 2,
            { "/b.jpg: b.jpg", "/c.jpg: c.jpg", "/d2/b.jpg: resident", "/d3/a.jpg: a.jpg" } },
        { "an existing target fails and the selection moves on", { { 2, Qt::Key_2 } },
            { "", "移動エラー", "" }, 3, Untouched },
        { "minus brings a moved file back", { { 1, Qt::Key_3 }, { 1, Qt::Key_Minus } }, { "", "", "" }, 2,
            Untouched },
        { "the numeric pad's minus", { { 1, Qt::Key_2 }, { 1, Qt::Key_Minus, Qt::KeypadModifier } },
            { "", "", "" }, 2, Untouched },
        { "minus on a row never moved", { { 1, Qt::Key_Minus } }, { "", "", "" }, 2, Untouched },
        { "keys without a destination",
            { { 1, Qt::Key_5 }, { 1, Qt::Key_0 }, { 1, Qt::Key_A }, { 1, Qt::Key_Return },
                { 1, Qt::Key_Enter }, { 1, Qt::Key_Space } },
            { "", "", "" }, 1, Untouched },
        { "the last row keeps the selection", { { 3, Qt::Key_3 } }, { "", "", "/d3/c.jpg" }, 3,
            { "/a.jpg: a.jpg", "/b.jpg: b.jpg", "/d2/b.jpg: resident", "/d3/c.jpg: c.jpg" } },
        { "an arrow key moves the cursor, the next digit acts there",
            { { 1, Qt::Key_Down }, { 0, Qt::Key_3 } }, { "", "/d3/b.jpg", "" }, 3,
            { "/a.jpg: a.jpg", "/c.jpg: c.jpg", "/d2/b.jpg: resident", "/d3/b.jpg: b.jpg" } },
        { "DarkSide off", { { 1, Qt::Key_2 }, { 1, Qt::Key_3 } }, { "", "", "" }, 1, Untouched, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, because the moves of the case before have changed its files.
        testsupport::TempDir base(dir.path());
        startSorting(base, c.darkSide);
        for (const Press& p : c.presses)
            press(p);
        EXPECT_EQ(column(FileTable::Result), below(base, c.results));
        EXPECT_EQ(table().currentRow(), c.currentRow);
        EXPECT_EQ(form->SG1->currentTableRow(), c.currentRow) << "the grid's cursor follows";
        EXPECT_EQ(disk(base), c.disk);
        // Even the failed move brings up no dialog; the mark in the Result column is its only
        // sign.
        EXPECT_TRUE(dialogs.asked.empty());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor is restored";
    }
}

TEST_F(DarkSideTest, FilesNamedRelativelyOnTheCommandLineAreFoundFromAnywhere)
{
    testsupport::TempDir base(dir.path());
    ASSERT_EQ(::mkdir((base / "d3").c_str(), 0755), 0);
    base.write("a.jpg", "a.jpg");
    base.write("b.jpg", "b.jpg");
    {
        // The two names lead to the files only while this folder is the current one. The keys come
        // after the scope has ended, so they can work only if loading has made the paths absolute.
        const coretest::CurrentFolder inside(base.path());
        start({ "a.jpg", "./b.jpg" });
    }
    // The system reports the current folder with symbolic links resolved, so the expected paths
    // need the same form; base.path() may still contain a link.
    const std::string here = std::filesystem::canonical(base.path()).string();
    EXPECT_EQ(panel(0).toStdString(), "ﾌｫﾙﾀﾞ " + here + "/");
    EXPECT_EQ(column(FileTable::Path), (Names { here + "/a.jpg", here + "/b.jpg" }));
    Form4->setDirectory(3, base / "d3/");
    form->DarkSide1->trigger();
    press({ 1, Qt::Key_3 });
    press({ 1, Qt::Key_Minus });
    press({ 2, Qt::Key_3 });
    // Row 1 went to d3 and came back, which empties its cell. The destination is spelled with base
    // and not with here, because it is built from the text given to setDirectory().
    EXPECT_EQ(column(FileTable::Result), (Names { "", base / "d3/b.jpg" }));
    EXPECT_EQ(disk(base), (Names { "/a.jpg: a.jpg", "/d3/b.jpg: b.jpg" }));
}

TEST_F(DarkSideTest, EmptyTableRowTakesTheMoveErrorMark)
{
    testsupport::TempDir target(dir.path());
    start();
    Form4->setDirectory(1, target.path() + "/");
    form->DarkSide1->trigger();
    // Minus has nothing to bring back on the blank row and leaves no mark, whereas the digit below
    // counts as a failed move.
    QTest::keyClick(form->SG1, Qt::Key_Minus);
    EXPECT_EQ(cell(FileTable::Result, 1), "");
    QTest::keyClick(form->SG1, Qt::Key_1);
    EXPECT_EQ(cell(FileTable::Result, 1), "移動エラー");
    // The heading is row 0 and an empty table keeps one blank row, hence 2; with no row below it
    // the cursor stays on row 1.
    EXPECT_EQ(table().rowCount(), 2);
    EXPECT_EQ(table().currentRow(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(target.path()));
    form->Button2->click();
    EXPECT_EQ(lastNotice(), "変換対象を選択してください。") << "the empty check comes first";
}

TEST_F(DarkSideTest, MarkRowMovesNothingFromTheCurrentFolder)
{
    testsupport::TempDir base(dir.path());
    testsupport::TempDir elsewhere(dir.path());
    startSorting(base);
    press({ 2, Qt::Key_2 }); // b.jpg is already there
    ASSERT_EQ(cell(FileTable::Result, 2), "移動エラー");

    // The mark left in the Result cell could be read as a relative file name. This file bears that
    // very name in the current folder, so a key that took the mark for the file's place would move
    // it.
    elsewhere.write("移動エラー", "decoy");
    coretest::CurrentFolder cwd(elsewhere.path());
    press({ 2, Qt::Key_3 });
    // A row with the mark stays locked for digits: key 3 has a free target in d3, yet b.jpg does
    // not move.
    EXPECT_EQ(cell(FileTable::Result, 2), "移動エラー");
    EXPECT_EQ(disk(elsewhere), (Names { "/移動エラー: decoy" }));
    EXPECT_EQ(disk(base), Untouched);

    // Minus gives the row its loaded path back; the next digit moves the file.
    press({ 2, Qt::Key_Minus });
    press({ 2, Qt::Key_3 });
    EXPECT_EQ(cell(FileTable::Result, 2), base / "d3/b.jpg");
    EXPECT_EQ(testsupport::readFile(base / "d3/b.jpg"), "b.jpg");
}

TEST_F(DarkSideTest, NameFromAnEarlierConversionMovesTheFileFromItsOwnFolder)
{
    testsupport::TempDir base(dir.path());
    testsupport::TempDir elsewhere(dir.path());
    // The conversion below leaves bare names such as x001.jpg in the Result column. A file of the
    // same name in the current folder would be moved instead if the row's own folder were not put
    // before the name.
    elsewhere.write("x001.jpg", "bystander");
    coretest::CurrentFolder cwd(elsewhere.path());
    startSorting(base, false);
    form->Edit1->setText("x");
    form->Edit2->setText("1");
    form->Edit3->setText("3");
    // Set before the click, because the conversion asks its question while the click is still
    // being handled.
    dialogs.answers = { true };
    form->Button2->click();
    ASSERT_EQ(column(FileTable::Result), (Names { "x001.jpg", "x002.jpg", "x003.jpg" }));

    form->DarkSide1->trigger();
    EXPECT_EQ(table().cell(FileTable::Result, 0), "移動先");
    press({ 1, Qt::Key_3 });
    // The converted file base/x001.jpg is the one that moves, but it arrives under the name it was
    // loaded with, a.jpg.
    EXPECT_EQ(cell(FileTable::Result, 1), base / "d3/a.jpg");
    EXPECT_EQ(testsupport::readFile(base / "d3/a.jpg"), "a.jpg");
    EXPECT_FALSE(testsupport::exists(base / "x001.jpg"));
    EXPECT_EQ(disk(elsewhere), (Names { "/x001.jpg: bystander" }));
}

TEST_F(DarkSideTest, MovesMakeTheTableConvertedAndTheUndoBringsThemBack)
{
    testsupport::TempDir base(dir.path());
    startSorting(base);
    EXPECT_TRUE(rowItemsEnabled());
    form->Button2->click();
    EXPECT_EQ(lastNotice(), "ダークサイド中は変換できません。");

    // Moving row 2 alone does not make the table count as converted; the move of row 1 below does.
    press({ 2, Qt::Key_3 });
    EXPECT_TRUE(rowItemsEnabled()) << "only a move of row 1 counts";
    press({ 1, Qt::Key_4 });
    // Row 3 was never moved, so minus leaves its cell empty and its file in place.
    press({ 3, Qt::Key_Minus });
    ASSERT_EQ(column(FileTable::Result), below(base, { "/d3/ca.jpg", "/d3/b.jpg", "" }));
    EXPECT_FALSE(rowItemsEnabled());
    // DarkSide is still on, yet the notice is now the one for a converted table, so that check
    // comes before the DarkSide check.
    form->Button2->click();
    EXPECT_EQ(lastNotice(), "既に変換済みです。\n新しく変換対象を選択してください。");

    // The answer to the question that the undo asks.
    dialogs.answers = { true };
    form->KU1->trigger();
    EXPECT_EQ(column(FileTable::Result), (Names { "", "", "" }));
    EXPECT_EQ(disk(base), Untouched);
    EXPECT_TRUE(Form4->isVisible());
    // With row 1's cell empty again the table no longer counts as converted, although DarkSide has
    // stayed on.
    EXPECT_TRUE(rowItemsEnabled());
}

// A rename cannot cross from one device to another, so the file has to be copied and its source
// deleted. Both ends are checked, on the way out and on the way back.
TEST_F(DarkSideTest, MoveToAnotherDeviceAndBack)
{
    // The sources sit below the build folder, the target in memory.
    testsupport::TempDir base(QCoreApplication::applicationDirPath().toStdString());
    struct stat here, shm;
    // Without a second device the test would pass without trying the copy, so it is skipped when
    // /dev/shm is missing or on the same device.
    if (::stat(base.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
        GTEST_SKIP() << "/dev/shm is not another device than the build folder here";
    testsupport::TempDir far("/dev/shm");
    startSorting(base);
    Form4->setDirectory(9, far.path() + "/");
    press({ 1, Qt::Key_9 });
    EXPECT_EQ(cell(FileTable::Result, 1), far / "a.jpg");
    EXPECT_EQ(disk(far), (Names { "/a.jpg: a.jpg" }));
    EXPECT_FALSE(testsupport::exists(base / "a.jpg"));

    press({ 1, Qt::Key_Minus });
    EXPECT_EQ(cell(FileTable::Result, 1), "");
    EXPECT_EQ(disk(far), Names {});
    EXPECT_EQ(disk(base), Untouched);
}

TEST_F(DarkSideTest, LeavingDarkSideEmptiesTheTableAndKeepsTheMovedFiles)
{
    struct Case {
        const char* name;
        // Takes the form as a parameter because every case works on a window of its own; the
        // lambdas capture nothing and so fit a plain function pointer.
        void (*close)(TForm1&);
    };
    const Case cases[] = {
        { "the menu item", [](TForm1& f) { f.DarkSide1->trigger(); } },
        { "the window's close box", [](TForm1&) { Form4->close(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir base(dir.path());
        // DarkSide is left off at first so that the spies are in place before the menu item
        // changes the heading.
        startSorting(base, false);
        QSignalSpy headers(&form->model(), &QAbstractItemModel::headerDataChanged);
        QSignalSpy resets(&form->model(), &QAbstractItemModel::modelReset);
        QSignalSpy cells(&form->model(), &QAbstractItemModel::dataChanged);
        form->DarkSide1->trigger();
        EXPECT_EQ(form->model().headerData(FileTable::Result, Qt::Horizontal).toString(), "移動先");
        EXPECT_EQ(headers.count(), 1);
        press({ 1, Qt::Key_2 });
        // Row 0 leaves the cursor where the first key put it, on row 2, so this key moves b.jpg.
        press({ 0, Qt::Key_3 });
        // The preview gets a title, a tag and a visible image by hand, so that the checks below
        // see them really being reset.
        Form3->setWindowTitle("a.jpg");
        Form3->Image1->setTag(5000);
        Form3->Image1->show();

        // From here on the spies count only what leaving DarkSide sends.
        headers.clear();
        resets.clear();
        cells.clear();
        c.close(*form);
        EXPECT_EQ(headers.count(), 1) << "the header is redrawn";
        // One model reset or one dataChanged will do; the sum fails if both are sent, or neither.
        EXPECT_EQ(resets.count() + cells.count(), 1) << "the view is told once";
        EXPECT_FALSE(Form4->isVisible());
        // The table counts its heading as row 0, the model does not: one blank row is 2 here and 1
        // in the model.
        EXPECT_EQ(table().rowCount(), 2);
        EXPECT_EQ(table().row(1), FileTable::Row {});
        EXPECT_EQ(form->model().rowCount(), 1);
        EXPECT_EQ(form->model().data(form->model().index(0, FileTable::Name)).toString(), "");
        EXPECT_EQ(table().cell(FileTable::Result, 0), "変換後");
        EXPECT_EQ(form->model().headerData(FileTable::Result, Qt::Horizontal).toString(), "変換後");
        EXPECT_EQ(panel(0), "ﾌｫﾙﾀﾞ ");
        EXPECT_EQ(panel(1), "0ﾌｧｲﾙ");
        EXPECT_EQ(Form3->windowTitle(), "イメージ");
        EXPECT_TRUE(Form3->Image1->isHidden());
        EXPECT_EQ(Form3->Image1->Tag(), TForm3::DefaultAspect);
        // Leaving is no undo: a.jpg stays in d2 and b.jpg in d3.
        EXPECT_EQ(disk(base),
            (Names { "/c.jpg: c.jpg", "/d2/a.jpg: a.jpg", "/d2/b.jpg: resident", "/d3/b.jpg: b.jpg" }));
        EXPECT_EQ(Form4->directory(2), base / "d2/") << "the destinations stay";

        // In DarkSide a digit on the blank row would leave the move error mark, so a cell that
        // stays empty shows that the key did nothing.
        QTest::keyClick(form->SG1, Qt::Key_2);
        EXPECT_EQ(cell(FileTable::Result, 1), "") << "DarkSide is off";
    }
}

// Uses app::Forms in place of the fixture, so the windows are made and joined as the program does
// it, and the file comes in through the constructor.
TEST(ProgramWindows, DarkSideWindowStartsHiddenAndServesTheMainWindow)
{
    testsupport::TempDir base;
    const std::string path = base.write("a.jpg", "a.jpg");
    ASSERT_EQ(::mkdir((base / "d").c_str(), 0755), 0);
    app::Forms forms({ path });
    ASSERT_NE(Form4, nullptr);
    EXPECT_FALSE(Form4->isVisible());
    EXPECT_FALSE(Form4->testAttribute(Qt::WA_QuitOnClose)) << "it must not keep the program running";

    Form1->show();
    Form4->setDirectory(1, base / "d/");
    Form1->DarkSide1->trigger();
    ASSERT_TRUE(Form4->isVisible());
    QTest::keyClick(Form1->SG1, Qt::Key_1);
    EXPECT_EQ(Form1->table().cell(FileTable::Result, 1), base / "d/a.jpg");
    // Closing the window empties the main window's table but leaves the moved file at its
    // destination.
    Form4->close();
    EXPECT_TRUE(Form1->table().isEmpty());
    EXPECT_EQ(testsupport::readFile(base / "d/a.jpg"), "a.jpg");
}

// Where a file went is cut in its middle when the column is too narrow, so
// two destinations alike but for their ends still look different; the
// cell's tooltip shows the whole path.
TEST_F(DarkSideTest, DestinationsShowTheirEndsAndTheirWholePathAsTooltip)
{
    const std::string common = "a-rather-long-folder-of-photos-sorted-by-hand/";
    for (const char* folder : { "s1", "s2", "a-rather-long-folder-of-photos-sorted-by-hand" })
        ASSERT_EQ(::mkdir((dir / folder).c_str(), 0755), 0);
    // Made after the loop above, since mkdir does not create the parent folder. Both names have
    // three letters, so the two paths differ only near their ends.
    for (const char* folder : { "cat", "dog" })
        ASSERT_EQ(::mkdir((dir / (common + folder)).c_str(), 0755), 0);
    start({ dir.write("s1/a.jpg"), dir.write("s2/a.jpg"), dir.write("s1/b.jpg") });
    Form4->setDirectory(2, dir / (common + "cat/"));
    Form4->setDirectory(3, dir / (common + "dog/"));
    form->DarkSide1->trigger();
    press({ 1, Qt::Key_2 });
    press({ 2, Qt::Key_3 });
    ASSERT_EQ(cell(FileTable::Result, 1), dir / (common + "cat/a.jpg"));
    ASSERT_EQ(cell(FileTable::Result, 2), dir / (common + "dog/a.jpg"));
    // Moves the highlight to a third row, so that rows 1 and 2 are both drawn unselected and their
    // images can differ by text alone.
    form->SG1->selectTableRow(3);
    QApplication::processEvents();

    // The grid of the window of the moment: start() below makes a new one.
    const auto cellImage = [&](int row) {
        // Looked up on every call and not captured, because the lambda is used again after the
        // second start().
        FileGrid& grid = *form->SG1;
        // Table rows start at 1 below the heading, model rows at 0.
        const QRect box = grid.visualRect(form->model().index(row - 1, FileTable::Result));
        return grid.viewport()->grab(box).toImage();
    };
    EXPECT_NE(cellImage(1), cellImage(2)) << "the ends that tell the rows apart are cut off";

    for (int row : { 1, 2 }) {
        SCOPED_TRACE(row);
        FileGrid& grid = *form->SG1;
        const QRect box = grid.visualRect(form->model().index(row - 1, FileTable::Result));
        // The event is sent straight to the viewport, so no mouse has to rest over the cell until
        // the tooltip comes.
        QHelpEvent help(QEvent::ToolTip, box.center(), grid.viewport()->mapToGlobal(box.center()));
        QApplication::sendEvent(grid.viewport(), &help);
        EXPECT_EQ(QToolTip::text(), QString::fromLocal8Bit(cell(FileTable::Result, row)));
    }

    // Out of DarkSide the column draws as before: the same cells, cut at their ends.
    form->DarkSide1->trigger();
    start({ dir / (common + "cat/a.jpg"), dir / (common + "dog/a.jpg"), dir / "s1/b.jpg" });
    // With DarkSide off no key fills the column, so the same texts as before are put in by hand.
    form->table().setCell(FileTable::Result, 1, dir / (common + "cat/a.jpg"));
    form->table().setCell(FileTable::Result, 2, dir / (common + "dog/a.jpg"));
    // setCell changes the table behind the model's back; the view draws the new texts only after
    // the model has announced them.
    form->model().refresh();
    form->SG1->selectTableRow(3);
    QApplication::processEvents();
    // Cut at their ends, both cells show just the common beginning, so equal images prove that the
    // middle cut is gone.
    EXPECT_EQ(cellImage(1), cellImage(2));
}

} // namespace
