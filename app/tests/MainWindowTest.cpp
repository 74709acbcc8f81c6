// The main window driven as a user would: command line, "選択", drops,
// "変換", the undo and the sorts, with the dialogs answered by a script.
#include "app/tests/MainWindowFixture.h"

#include "tests/support/CurrentFolder.h"
#include "tests/support/ExifFiles.h"

#include "core/DateKey.h"
#include "platform/ExecutablePath.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <fstream>

using namespace apptest;

namespace {

// Its folder does not exist, so the date key read for it is the one a file that cannot be found
// gets. Tests compare against that key to tell whether a path was found on disk.
const char* const Missing = "/nonexistent/renumbra/none.jpg";

} // namespace

TEST_F(MainWindowTest, CommandLineStartFillsTableAndFirstStatusLine)
{
    const auto paths = files({ "b.jpg", "a.png" });
    // The third argument names no file, yet it must still get a row, with the name cut from its
    // path.
    start({ paths[0], paths[1], Missing });

    EXPECT_EQ(column(core::FileTable::Name), (std::vector<std::string> { "b.jpg", "a.png", "none.jpg" }));
    EXPECT_EQ(column(core::FileTable::Path), (std::vector<std::string> { paths[0], paths[1], Missing }));
    EXPECT_EQ(cell(core::FileTable::DateKey, 1), core::ReadDateKey(paths[0]));
    EXPECT_EQ(cell(core::FileTable::DateKey, 3), core::ReadDateKey(Missing));
    EXPECT_EQ(cell(core::FileTable::Name, 0), "変換前");
    EXPECT_EQ(cell(core::FileTable::Result, 0), "変換後");
    // The first showing refreshes the status line.
    EXPECT_EQ(panel(0).toStdString(), folderPanel());
    EXPECT_EQ(panel(1), "3ﾌｧｲﾙ");
    // The grid shows the table, its header from row 0, the cursor on row 1.
    EXPECT_EQ(form->model().rowCount(), 3);
    EXPECT_EQ(form->model().headerData(1, Qt::Horizontal).toString(), "変換前");
    // Model row 1 is table row 2, because the model does not count the headings.
    EXPECT_EQ(form->model().index(1, 1).data().toString(), "a.png");
    EXPECT_EQ(form->SG1->currentTableRow(), 1);
}

// Started inside one folder with a file of a sibling folder: the status
// line shows that folder as the shell reaches it, without "..".
TEST_F(MainWindowTest, RelativeCommandLineFolderShowsResolved)
{
    // Resolves symbolic links in the temporary folder's path first, so the expected strings below
    // match a fully resolved folder.
    const std::string root = std::filesystem::canonical(dir.path()).string();
    std::filesystem::create_directories(root + "/photos");
    std::filesystem::create_directories(root + "/files");
    dir.write("files/x.jpg");
    {
        // The relative argument only makes sense from inside photos, so the window is started
        // within this scope. The checks after it run outside and rely on the table holding the
        // full path.
        const coretest::CurrentFolder inside(root + "/photos");
        start({ "../files/x.jpg" });
    }
    EXPECT_EQ(cell(core::FileTable::Path, 1), root + "/files/x.jpg");
    EXPECT_EQ(panel(0).toStdString(), "ﾌｫﾙﾀﾞ " + root + "/files/");
    EXPECT_EQ(cell(core::FileTable::DateKey, 1), core::ReadDateKey(root + "/files/x.jpg"));
}

TEST_F(MainWindowTest, StartWithoutFilesShowsEmptyStatus)
{
    start();
    EXPECT_TRUE(table().isEmpty());
    // An empty table keeps a blank row under the headings, so the row count alone does not tell
    // whether files are listed: one file also makes 2.
    EXPECT_EQ(table().rowCount(), 2);
    EXPECT_EQ(panel(0), "ﾌｫﾙﾀﾞ ");
    EXPECT_EQ(panel(1), "0ﾌｧｲﾙ");
}

TEST_F(MainWindowTest, SelectAsksBeforeClearingAListedTable)
{
    const auto paths = files({ "a.jpg", "b.jpg" });
    start(paths);

    // No: nothing changes and the dialog does not open.
    dialogs.answers = { false };
    form->Button1->click();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, "現在の選択ファイルをクリアしてもよろしいですか？");
    EXPECT_EQ(dialogs.asked[0].caption, "確認");
    EXPECT_EQ(dialogs.chooserShown, 0);
    EXPECT_EQ(column(core::FileTable::Path), paths);

    // Yes, then the dialog is cancelled: the table stays empty.
    dialogs.answers = { true };
    // The menu item has to behave as the button does. No choice is queued, so the scripted chooser
    // comes back cancelled, after the yes has already cleared the table.
    form->KS1->trigger();
    EXPECT_EQ(dialogs.chooserShown, 1);
    EXPECT_TRUE(table().isEmpty());
    // The one row left is the blank one.
    EXPECT_EQ(form->model().rowCount(), 1);
    EXPECT_EQ(panel(1), "0ﾌｧｲﾙ");
}

TEST_F(MainWindowTest, SelectEntersTheChosenFiles)
{
    start();
    const auto chosen = files({ "x.jpg", "y.jpg", "z.jpg" });
    // Unlike the test above, the table is empty here, so the chooser must open without a question
    // and no answer is queued.
    dialogs.choices = { chosen };
    form->Button1->click();
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(column(core::FileTable::Path), chosen);
    EXPECT_EQ(form->model().rowCount(), 3);
    EXPECT_EQ(form->model().index(2, 1).data().toString(), "z.jpg");
    EXPECT_EQ(panel(0).toStdString(), folderPanel());
    EXPECT_EQ(panel(1), "3ﾌｧｲﾙ");
    // The settings' starting folder first, then the selection's.
    EXPECT_EQ(dialogs.chooserFolders, (std::vector<std::string> { platform::ExecutableFolder(), "" }));
}

TEST_F(MainWindowTest, DropReplacesAConvertedTableWithoutAQuestion)
{
    const auto old = files({ "a.jpg", "b.jpg", "c.jpg" });
    start(old);
    // A filled result cell is what makes the table count as converted; no file needs to be renamed
    // for it. The drop has to clear this cell as well as shrink the list from three rows to two.
    table().setCell(core::FileTable::Result, 1, "P01.jpg");
    const auto dropped = files({ "d.jpg", "e.jpg" });
    dropPaths(dropped);

    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(column(core::FileTable::Path), dropped);
    EXPECT_EQ(column(core::FileTable::Result), (std::vector<std::string> { "", "" }));
    EXPECT_EQ(form->model().rowCount(), 2);
    EXPECT_EQ(panel(1), "2ﾌｧｲﾙ");
}

TEST_F(MainWindowTest, DroppedFolderBecomesARow)
{
    start();
    const std::string folder = dir / "sub";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const auto file = files({ "f.jpg" });
    // The folder comes first in the drop and must keep its place, listed by its own name like a
    // file.
    dropPaths({ folder, file[0] });
    EXPECT_EQ(column(core::FileTable::Name), (std::vector<std::string> { "sub", "f.jpg" }));
}

TEST_F(MainWindowTest, DroppedPathsArriveWholeAndByteForByte)
{
    start();
    // A path far beyond 255 bytes: nested folders of 60 characters each.
    std::string longPath = dir.path();
    // mkdir makes one level at a time, so each folder is created as the path grows. Every name
    // stays at 60 bytes, within the usual limit for one name, while the whole path gains 6 x 61 =
    // 366 bytes.
    for (int i = 0; i < 6; ++i) {
        longPath += "/" + std::string(60, static_cast<char>('a' + i));
        ASSERT_EQ(::mkdir(longPath.c_str(), 0755), 0);
    }
    longPath += "/photo.jpg";
    std::ofstream(longPath) << "x";
    ASSERT_GT(longPath.size(), 255u);
    // A Shift-JIS name ("あ.jpg"), which is not UTF-8.
    const std::string sjis = dir.write("\x82\xa0.jpg");

    // The list is built by hand, with the lines ended by CR LF as text/uri-list wants, because
    // dropPaths goes through QString and could not carry bytes that are not UTF-8. The first
    // address is left unescaped; the second is percent-encoded, with %82%A0 standing for the two
    // bytes of the Shift-JIS name. The slashes are exempted from the encoding so the folders stay
    // separate.
    dropUriList(QByteArray("file://") + QByteArray::fromStdString(longPath) + "\r\nfile://"
        + QByteArray::fromStdString(dir.path()).toPercentEncoding("/") + "/%82%A0.jpg\r\n");

    ASSERT_EQ(table().rowCount(), 3);
    EXPECT_EQ(cell(core::FileTable::Path, 1), longPath);
    EXPECT_EQ(cell(core::FileTable::Name, 1), "photo.jpg");
    EXPECT_EQ(cell(core::FileTable::Path, 2), sjis);
    EXPECT_EQ(cell(core::FileTable::Name, 2), "\x82\xa0.jpg");
    // Both were found on disk: their date keys are their own, not time 0's.
    EXPECT_NE(cell(core::FileTable::DateKey, 1), core::ReadDateKey(Missing));
    EXPECT_NE(cell(core::FileTable::DateKey, 2), core::ReadDateKey(Missing));
}

TEST_F(MainWindowTest, ConvertRenamesAfterYesAndTouchesNothingAfterNo)
{
    const auto paths = files({ "c.txt", "a.jpg", "b.JPG" });
    start(paths);
    // Prefix P, start number 9 and two digits: the rows get P09, P10 and P11 in table order, each
    // with its own extension in its own case.
    form->Edit1->setText("P");
    form->Edit2->setText("9");
    form->Edit3->setText("2");

    dialogs.answers = { false };
    form->Button2->click();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    // The sample name is built from the first row, hence .txt.
    EXPECT_EQ(dialogs.asked[0].text, "P09.txt の様に変換します。\nよろしいですか？");
    EXPECT_EQ(dialogs.asked[0].caption, "最終確認");
    EXPECT_EQ(column(core::FileTable::Result), (std::vector<std::string> { "", "", "" }));
    for (const auto& path : paths)
        EXPECT_TRUE(testsupport::exists(path)) << path;

    dialogs.answers = { true };
    // Watching starts after the refused attempt, so the count below belongs to the accepted
    // conversion alone.
    QSignalSpy changes(&form->model(), &QAbstractItemModel::dataChanged);
    form->Button2->click();
    EXPECT_EQ(
        column(core::FileTable::Result), (std::vector<std::string> { "P09.txt", "P10.jpg", "P11.JPG" }));
    // files() writes each file's name as its content, so reading "a.jpg" here proves that the
    // right file was renamed to P10.jpg.
    EXPECT_EQ(testsupport::readFile(dir / "P10.jpg"), "a.jpg");
    EXPECT_FALSE(testsupport::exists(paths[1]));
    EXPECT_EQ(form->model().index(2, 2).data().toString(), "P11.JPG");
    // One notice to the view for the whole command.
    EXPECT_EQ(changes.count(), 1);

    // The undo puts the names back and blanks column 2.
    dialogs.answers = { true };
    // The undo asks too, under its own caption, and uses up the yes queued above.
    form->KU1->trigger();
    EXPECT_EQ(dialogs.asked.back().caption, "アンドゥ");
    EXPECT_EQ(column(core::FileTable::Result), (std::vector<std::string> { "", "", "" }));
    for (const auto& path : paths)
        EXPECT_TRUE(testsupport::exists(path)) << path;
}

TEST_F(MainWindowTest, ConvertRefusals)
{
    // One state of the window and the notice it must give: whether files are listed, whether row 1
    // already has a result, and whether the DarkSide window is visible.
    struct Case {
        const char* name;
        bool files;
        bool converted;
        bool darkSide;
        const char* notice;
    };
    // The combined cases fix the order of the checks: an empty or a converted table is reported
    // even in DarkSide, and the DarkSide notice comes only when nothing else stands in the way.
    const Case cases[] = {
        { "empty", false, false, false, "変換対象を選択してください。" },
        { "empty in DarkSide", false, false, true, "変換対象を選択してください。" },
        { "converted", true, true, false, "既に変換済みです。\n新しく変換対象を選択してください。" },
        { "converted in DarkSide", true, true, true,
            "既に変換済みです。\n新しく変換対象を選択してください。" },
        { "DarkSide", true, false, true, "ダークサイド中は変換できません。" },
    };
    // Written once for all cases, since a refusal renames nothing; the last check of the test
    // confirms it.
    const auto paths = files({ "a.jpg" });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.asked.clear();
        // Each case gets a new main window and a new DarkSide window. Form4 points to the new one
        // only after this call, so it must come before setVisible.
        start(c.files ? paths : std::vector<std::string> {});
        // The mark of a failed conversion counts as a result as much as a new name does.
        if (c.converted)
            table().setCell(core::FileTable::Result, 1, "変換エラー");
        Form4->setVisible(c.darkSide);
        form->Button2->click();
        ASSERT_EQ(dialogs.asked.size(), 1u);
        // A refusal is a plain notice and not a question, so no answer is queued for it.
        EXPECT_EQ(dialogs.asked[0].kind, "inform");
        EXPECT_EQ(dialogs.asked[0].text, c.notice);
        EXPECT_EQ(dialogs.asked[0].caption, "確認");
        Form4->hide();
    }
    EXPECT_TRUE(testsupport::exists(paths[0]));
}

TEST_F(MainWindowTest, DigitCountThatIsNoIntegerShowsTheErrorBox)
{
    const auto paths = files({ "a.jpg" });
    start(paths);
    // Two fields are wrong in different ways: an empty start number is quietly replaced by 1,
    // while text in the digit count stops the command.
    form->Edit2->clear();
    form->Edit3->setText("x5");

    // This box is a real QMessageBox, outside the scripted dialogs. The click does not return
    // until the box is closed, so the answerer has to be set up first, and it must outlive the
    // click because its timer writes into it.
    BoxAnswerer answerer(QMessageBox::Ok);
    form->Button2->click();

    ASSERT_TRUE(answerer.seen());
    EXPECT_EQ(answerer.seen()->text, "'x5' は整数ではありません.");
    EXPECT_EQ(answerer.seen()->caption, "ファイル名一括変更ツール");
    EXPECT_EQ(answerer.seen()->icon, QMessageBox::Critical);
    EXPECT_EQ(answerer.seen()->buttons, QMessageBox::Ok);
    // No question was asked and nothing renamed; the emptied start number reads "1".
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_TRUE(testsupport::exists(paths[0]));
    EXPECT_EQ(form->Edit2->text(), "1");
    // The program goes on.
    form->Edit3->setText("3");
    dialogs.answers = { true };
    form->Button2->click();
    // Start number 1, filled in by the failed attempt, and three digits with no prefix give 001.
    EXPECT_EQ(cell(core::FileTable::Result, 1), "001.jpg");
}

TEST_F(MainWindowTest, SortsReorderTheGrid)
{
    const auto paths = files({ "b.jpg", "A.jpg", "c.JPG" });
    start(paths);
    QSignalSpy resets(&form->model(), &QAbstractItemModel::modelReset);
    form->KS2->trigger();
    EXPECT_EQ(column(core::FileTable::Name), (std::vector<std::string> { "A.jpg", "b.jpg", "c.JPG" }));
    EXPECT_EQ(form->model().index(0, 1).data().toString(), "A.jpg");
    // A sort keeps the number of rows, so the view must not be reset.
    EXPECT_EQ(resets.count(), 0);

    // Date sort: the same second for all, so by name again; the popup item runs it too.
    form->K5->trigger();
    EXPECT_EQ(column(core::FileTable::Name), (std::vector<std::string> { "A.jpg", "b.jpg", "c.JPG" }));
}

TEST_F(MainWindowTest, ShootingTimeSortThroughBothMenus)
{
    // Listed and written in one order, taken in another.
    std::vector<std::string> paths;
    // The names and the order of writing both run a, b, c, while the shots were taken at 12, 10
    // and 11 o'clock. Only a sort by shooting time can give b, c, a.
    for (const auto& [name, taken] : { std::pair { "a.jpg", "2024:05:01 12:00:00" },
             { "b.jpg", "2024:05:01 10:00:00" }, { "c.jpg", "2024:05:01 11:00:00" } }) {
        paths.push_back(dir / name);
        testsupport::WritePicture(paths.back(), testsupport::PictureKind::Jpeg, testsupport::ShotAt(taken));
    }
    start(paths);
    form->ShootingSort1->trigger();
    EXPECT_EQ(column(core::FileTable::Name), (std::vector<std::string> { "b.jpg", "c.jpg", "a.jpg" }));
    EXPECT_EQ(form->model().index(0, 1).data().toString(), "b.jpg");

    // Puts the rows back to a, b, c, so the second menu item cannot pass on the order the first
    // one left.
    form->KS2->trigger();
    form->ShootingSort2->trigger();
    EXPECT_EQ(column(core::FileTable::Name), (std::vector<std::string> { "b.jpg", "c.jpg", "a.jpg" }));
}

TEST_F(MainWindowTest, ProgramAndKeyboardMoveTheCurrentRow)
{
    start(files({ "a.jpg", "b.jpg", "c.jpg" }));
    form->SG1->setFocus();
    // From grid to table: the cursor starts on row 1, and the key must move the table's current
    // row along with it.
    QTest::keyClick(form->SG1, Qt::Key_Down);
    EXPECT_EQ(table().currentRow(), 2);

    // From table to grid: setting the row in the table is not enough, the hook has to be called
    // for the grid's cursor to follow.
    table().setCurrentRow(3);
    form->hooks().currentRowSelected();
    EXPECT_EQ(form->SG1->currentTableRow(), 3);

    QTest::mouseClick(
        form->SG1->viewport(), Qt::LeftButton, {}, form->SG1->visualRect(form->model().index(0, 1)).center());
    EXPECT_EQ(table().currentRow(), 1);
}

TEST_F(MainWindowTest, HomeAndEndGoToTheFirstAndLastRowAndRaiseTheClick)
{
    start(files({ "a.jpg", "b.jpg", "c.jpg", "d.jpg" }));
    form->SG1->setFocus();
    // The grid's clicked signal is counted for key presses too, as it must come whenever the
    // current row changes.
    QSignalSpy clicks(form->SG1, &FileGrid::clicked);
    const struct {
        Qt::Key key;
        int row;
    } presses[] = { { Qt::Key_End, 4 }, { Qt::Key_Up, 3 }, { Qt::Key_Home, 1 }, { Qt::Key_End, 4 } };
    // The presses go from row 1 to 4, 3, 1 and 4, each one changing the row, so every press adds
    // exactly one to this count. The list ends on the last row on purpose: the End key after the
    // loop then has nowhere to go.
    int expectedClicks = 0;
    for (const auto& press : presses) {
        QTest::keyClick(form->SG1, press.key);
        EXPECT_EQ(table().currentRow(), press.row) << press.key;
        EXPECT_EQ(form->SG1->currentTableRow(), press.row) << press.key;
        EXPECT_EQ(form->SG1->currentIndex().column(), 1) << "the cursor stays in the name column";
        EXPECT_EQ(clicks.count(), ++expectedClicks) << press.key;
    }
    // End on the last row moves nothing and raises nothing.
    QTest::keyClick(form->SG1, Qt::Key_End);
    EXPECT_EQ(clicks.count(), expectedClicks);
}

TEST_F(MainWindowTest, RightClickMakesItsRowCurrentBeforeThePopupOpens)
{
    const auto paths = files({ "a.jpg", "b.jpg", "c.jpg", "d.jpg" });
    start(paths);
    // The cursor has to start away from the clicked row, or the change to row 3 would prove
    // nothing.
    ASSERT_EQ(table().currentRow(), 1);
    QSignalSpy clicks(form->SG1, &FileGrid::clicked);
    QWidget* viewport = form->SG1->viewport();
    const QPoint third = form->SG1->visualRect(form->model().index(2, 1)).center();
    QTest::mousePress(viewport, Qt::RightButton, {}, third);
    // QTest sends only the mouse events, so the request for the popup is sent by hand, between
    // press and release. It carries the same point in viewport and in screen coordinates.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, third, viewport->mapToGlobal(third));
    QApplication::sendEvent(viewport, &menuEvent);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, third);
    EXPECT_EQ(table().currentRow(), 3);
    EXPECT_EQ(clicks.count(), 1) << "the preview follows the new current row";
    ASSERT_TRUE(form->PM1->isVisible());
    EXPECT_TRUE(form->KD1->isEnabled());
    // The command works on the current row. That c.jpg goes, and not a.jpg, shows the right click
    // had already moved the cursor.
    form->KD1->trigger();
    form->PM1->hide();
    EXPECT_EQ(column(core::FileTable::Path), (std::vector<std::string> { paths[0], paths[1], paths[3] }));

    // Below the last row the current row stays.
    QTest::mousePress(viewport, Qt::RightButton, {}, QPoint(40, viewport->height() - 2));
    QTest::mouseRelease(viewport, Qt::RightButton, {}, QPoint(40, viewport->height() - 2));
    // Three rows are left after the removal, so row 3 is now d.jpg, the last one.
    EXPECT_EQ(table().currentRow(), 3);
}

TEST_F(MainWindowTest, DraggingARowByItsHandleMovesAllFiveCells)
{
    const auto paths = files({ "a.jpg", "b.jpg", "c.jpg", "d.jpg" });
    start(paths);
    // A copy taken before the drag, so the row can be compared as a whole once it has moved.
    const core::FileTable::Row moved = table().row(1);
    QWidget* viewport = form->SG1->viewport();
    // Column 0 is the handle by which a row is dragged.
    const auto handleOf
        = [&](int modelRow) { return form->SG1->visualRect(form->model().index(modelRow, 0)).center(); };

    // Press, move and release are sent separately because the drag is made of all three. From
    // model row 0 to 2 takes a.jpg from table row 1 to 3, and the two rows between move up.
    QTest::mousePress(viewport, Qt::LeftButton, {}, handleOf(0));
    QTest::mouseMove(viewport, handleOf(2));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, handleOf(2));

    EXPECT_EQ(table().row(3), moved);
    EXPECT_EQ(
        column(core::FileTable::Name), (std::vector<std::string> { "b.jpg", "c.jpg", "a.jpg", "d.jpg" }));
    EXPECT_EQ(
        column(core::FileTable::Path), (std::vector<std::string> { paths[1], paths[2], paths[0], paths[3] }));
    EXPECT_EQ(form->model().index(2, 1).data().toString(), "a.jpg");
    // The cursor goes with the dragged row.
    EXPECT_EQ(table().currentRow(), 3);

    // A press in a name cell selects and drags nothing.
    const auto nameOf
        = [&](int modelRow) { return form->SG1->visualRect(form->model().index(modelRow, 1)).center(); };
    // Pressed on the first row and let go on the fourth, but in column 1, so the order of the rows
    // must stay as the drag left it.
    QTest::mousePress(viewport, Qt::LeftButton, {}, nameOf(0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, nameOf(3));
    EXPECT_EQ(
        column(core::FileTable::Name), (std::vector<std::string> { "b.jpg", "c.jpg", "a.jpg", "d.jpg" }));
}

TEST_F(MainWindowTest, LargeLoadTellsTheViewOnce)
{
    start();
    std::vector<std::string> paths;
    // The files are never created. A path that is not on disk is listed all the same, which lets
    // the test fill 2000 rows without writing any.
    for (int i = 0; i < 2000; ++i)
        paths.push_back(dir.path() + "/f" + std::to_string(i) + ".jpg");
    // Attached after start(), so signals from the window's own start are not counted.
    QSignalSpy resets(&form->model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(&form->model(), &QAbstractItemModel::dataChanged);
    dropPaths(paths);
    // Going from one blank row to 2000 changes the row count, which calls for a reset. One signal
    // for the whole load, and not one per row, is what keeps a large drop quick to show.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(form->model().rowCount(), 2000);
    EXPECT_EQ(panel(1), "2000ﾌｧｲﾙ");
}
