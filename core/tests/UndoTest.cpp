/*
 * Checks that UndoAll, once confirmed, puts changed files back at their old paths and empties
 * their result cells, and that a row it cannot restore reads the undo error mark. The tests load
 * files, imitate a conversion or a move with changed(), queue the answer to the question and then
 * run the command. A loaded file contains its own first name, so "a.jpg: a.jpg" in a folder
 * listing proves that the right file came back and not merely one with the right name.
 */
#include "core/Undo.h"
#include "core/Marks.h"
#include "core/tests/CommandTest.h"
#include "tests/support/CurrentFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using core::FileTable;
using coretest::Names;

class UndoTest : public coretest::CommandTest {
protected:
    // Records in column 2 what a conversion or a move would have written,
    // and makes the disk agree where `rename` is true.
    void changed(int r, const std::string& result, bool rename = true)
    {
        // Only the result cell changes. The path cell keeps the old place, which is where undo has
        // to return the file.
        table.setCell(FileTable::Result, r, result);
        if (rename) {
            // A bare result such as P09.txt lies in the test folder, while a result with a folder
            // part is used as it stands.
            const std::string to = core::FolderPart(result).empty() ? dir / result : result;
            ASSERT_EQ(testsupport::Rename(table.cell(FileTable::Path, r), to), 0);
        }
    }
};

// Covers the kinds of row together: rows 1 and 2 renamed in place, row 3 never changed and row 4
// moved to another folder.
TEST_F(UndoTest, RestoresEveryChangedRowAfterTheQuestion)
{
    load({ "c.txt", "a.jpg", "b.JPG", "d.png" });
    testsupport::TempDir other(dir.path());
    changed(1, "P09.txt");
    changed(2, "P10.jpg");
    changed(4, other / "d.png"); // a DarkSide move
    dialogs.answers = { true };
    core::UndoAll(list());

    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, "confirm");
    EXPECT_EQ(dialogs.asked[0].text, "全ての変更を元に戻します。よろしいですか？");
    EXPECT_EQ(dialogs.asked[0].caption, "アンドゥ");
    EXPECT_EQ(column(FileTable::Result), (Names { "", "", "", "" }));
    EXPECT_EQ(filesIn(other.path()), Names {});
    EXPECT_EQ(contentsIn(), (Names { "a.jpg: a.jpg", "b.JPG: b.JPG", "c.txt: c.txt", "d.png: d.png" }));
    EXPECT_EQ(hooks.tableChanges, 1);
    EXPECT_EQ(hooks.countPanel, "4ﾌｧｲﾙ");
    EXPECT_EQ(hooks.imageShows, 1);
    EXPECT_FALSE(table.isConverted());

    dialogs.answers = { true }; // a second undo finds nothing to do
    core::UndoAll(list());
    EXPECT_EQ(column(FileTable::Result), (Names { "", "", "", "" }));
    EXPECT_EQ(contentsIn(), (Names { "a.jpg: a.jpg", "b.JPG: b.JPG", "c.txt: c.txt", "d.png: d.png" }));
}

TEST_F(UndoTest, AnswerNoChangesNothing)
{
    load({ "a.jpg" });
    changed(1, "x001.jpg");
    dialogs.answers = { false };
    core::UndoAll(list());
    EXPECT_EQ(column(FileTable::Result), (Names { "x001.jpg" }));
    EXPECT_EQ(filesIn(), (Names { "x001.jpg" }));
    EXPECT_EQ(hooks.tableChanges, 0);
    EXPECT_EQ(hooks.imageShows, 0);
}

// The question comes even when no row has a result, and the status is still refreshed after a yes.
TEST_F(UndoTest, UnconvertedListAsksAndOnlyRefreshes)
{
    load({ "a.jpg" });
    dialogs.answers = { true };
    core::UndoAll(list());
    EXPECT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(filesIn(), (Names { "a.jpg" }));
    EXPECT_EQ(hooks.countPanel, "1ﾌｧｲﾙ");
}

TEST_F(UndoTest, ChainOfNamesIsUndoneFromTheBottomUp)
{
    // Row 1 x002.jpg became x001.jpg, then row 2 c.jpg took the freed x002.jpg.
    load({ "x002.jpg", "c.jpg" });
    // Row 1 has to be changed first, as it frees the name that row 2 takes next.
    changed(1, "x001.jpg");
    changed(2, "x002.jpg");
    dialogs.answers = { true };
    // From the top, x001.jpg could not return to x002.jpg, which row 2 still holds. From the
    // bottom, x002.jpg first goes back to c.jpg and the name is free for row 1.
    core::UndoAll(list());

    EXPECT_EQ(column(FileTable::Result), (Names { "", "" }));
    EXPECT_EQ(contentsIn(), (Names { "c.jpg: c.jpg", "x002.jpg: x002.jpg" }));
}

TEST_F(UndoTest, RowsWithoutAKnownPlaceReadUndoErrorAndTouchNothing)
{
    // Files named after the marks, beside the listed files and in the
    // process's current folder, must never be taken for the listed files,
    // not even when the old names are free.
    testsupport::TempDir elsewhere(dir.path());
    coretest::CurrentFolder cwd(elsewhere.path());
    const Names marks { std::string(core::ConversionErrorMark), std::string(core::UndoErrorMark),
        std::string(core::MoveErrorMark) };
    for (const bool darkSide : { false, true }) {
        SCOPED_TRACE(darkSide ? "DarkSide on" : "DarkSide off");
        for (const std::string& mark : marks) {
            dir.write(mark, "decoy");
            elsewhere.write(mark, "decoy");
        }
        // The second pass starts from a new table, without the added rows 4 and 5 of the first.
        table = FileTable();
        load({ "a.jpg", "b.jpg", "c.jpg" });
        // The old names of rows 2 and 3 become free, so a decoy taken for the listed file could
        // really be renamed to them. Row 1 keeps its file.
        std::remove((dir / "b.jpg").c_str());
        std::remove((dir / "c.jpg").c_str());
        for (int r = 1; r <= 3; ++r)
            changed(r, marks[r - 1], false);
        table.setRowCount(6); // row 4 blank, row 5 an empty row holding a mark
        table.setCell(FileTable::Result, 5, marks[2]);
        hooks.darkSide = darkSide;
        dialogs.answers = { true };
        core::UndoAll(list());

        const std::string undoError(core::UndoErrorMark);
        // The mark that was there before does not matter: conversion, undo and move errors all end
        // as the undo error. The blank row 4 stays blank.
        EXPECT_EQ(column(FileTable::Result), (Names { undoError, undoError, undoError, "", undoError }));
        EXPECT_EQ(contentsIn(),
            (Names { "UNDOエラー: decoy", "a.jpg: a.jpg", "変換エラー: decoy", "移動エラー: decoy" }));
        EXPECT_EQ(contentsIn(elsewhere.path()),
            (Names { "UNDOエラー: decoy", "変換エラー: decoy", "移動エラー: decoy" }));
    }
}

// Both folders hold an x001.jpg. Taken relative to the current folder, the bare name would hit the
// bystander, so the contents of both are compared.
TEST_F(UndoTest, BareNameIsFoundInTheRowsFolderAlsoInDarkSide)
{
    testsupport::TempDir elsewhere(dir.path());
    elsewhere.write("x001.jpg", "bystander");
    coretest::CurrentFolder cwd(elsewhere.path());
    load({ "a.jpg" });
    changed(1, "x001.jpg");
    hooks.darkSide = true;
    dialogs.answers = { true };
    core::UndoAll(list());

    EXPECT_EQ(column(FileTable::Result), (Names { "" }));
    EXPECT_EQ(contentsIn(), (Names { "a.jpg: a.jpg" }));
    EXPECT_EQ(contentsIn(elsewhere.path()), (Names { "x001.jpg: bystander" }));
}

// The newcomer must not be overwritten, so b.jpg stays on disk as x002.jpg. Row 2 lies between the
// others, so whichever end undo starts from, a row after the failure is still restored.
TEST_F(UndoTest, TakenOldNameFailsThatRowOnly)
{
    load({ "a.jpg", "b.jpg", "c.jpg" });
    changed(1, "x001.jpg");
    changed(2, "x002.jpg");
    changed(3, "x003.jpg");
    dir.write("b.jpg", "newcomer");
    dialogs.answers = { true };
    core::UndoAll(list());

    EXPECT_EQ(column(FileTable::Result), (Names { "", "UNDOエラー", "" }));
    EXPECT_EQ(contentsIn(), (Names { "a.jpg: a.jpg", "b.jpg: newcomer", "c.jpg: c.jpg", "x002.jpg: b.jpg" }));
    // The error mark left in row 2 does not make the list count as converted.
    EXPECT_FALSE(table.isConverted());
}

// Old and new path are the same here. Row 1 must not fail because its old name is taken, as the
// file itself holds it, while row 2 has no file left and reads the error.
TEST_F(UndoTest, FileThatKeptItsNameIsRestoredInPlace)
{
    load({ "x001.jpg", "b.jpg" });
    changed(1, "x001.jpg", false); // the conversion gave it the name it had
    std::remove((dir / "b.jpg").c_str());
    changed(2, "b.jpg", false); // the same, but the file has vanished since
    dialogs.answers = { true };
    core::UndoAll(list());
    EXPECT_EQ(column(FileTable::Result), (Names { "", "UNDOエラー" }));
    EXPECT_EQ(filesIn(), (Names { "x001.jpg" }));
}

} // namespace
