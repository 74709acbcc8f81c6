/*
 * Checks deleting the current row from the list, and the condition under which row commands may
 * run. A deletion moves up the rows below, refreshes the panels through the hooks and leaves the
 * files on disk alone. A result in row 1 makes the whole list count as converted, which refuses
 * the deletion with a message, while results further down do not. The last test fills its tables
 * by hand and needs no files.
 */
#include "core/RowEditing.h"
#include "core/tests/CommandTest.h"

#include <gtest/gtest.h>

namespace {

using core::FileTable;
using coretest::Names;

class RowEditingTest : public coretest::CommandTest { };

TEST_F(RowEditingTest, DeletingShiftsTheRowsBelowUp)
{
    const struct {
        const char* label;
        int current;
        Names left;
        // The current row keeps its index and so lands on the file that moved up; only after
        // deleting the last row, 4 of 4, does it step back to 3.
        int currentAfter;
    } cases[] = {
        { "middle row", 3, { "a.jpg", "b.jpg", "d.jpg" }, 3 },
        { "first row", 1, { "b.jpg", "c.jpg", "d.jpg" }, 1 },
        { "last row", 4, { "a.jpg", "b.jpg", "c.jpg" }, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        table = FileTable();
        load({ "a.jpg", "b.jpg", "c.jpg", "d.jpg" });
        // A copy by value, so the rows after the deletion can be compared with the ones they came
        // from.
        const FileTable before = table;
        table.setCurrentRow(c.current);
        core::DeleteCurrentRow(list());

        EXPECT_EQ(table.rowCount(), 4);
        EXPECT_EQ(column(FileTable::Name), c.left);
        for (int r = 1; r < table.rowCount(); ++r) { // whole rows moved
            // Rows above the deleted one stay, the others came from one further down: with row 3
            // deleted, the new row 3 is the old row 4.
            const int from = r < c.current ? r : r + 1;
            EXPECT_EQ(table.row(r), before.row(from));
        }
        EXPECT_EQ(table.currentRow(), c.currentAfter);
        EXPECT_EQ(hooks.countPanel, "3ﾌｧｲﾙ");
        EXPECT_EQ(hooks.tableChanges, 1);
        EXPECT_EQ(hooks.imageShows, 1);
        EXPECT_TRUE(dialogs.asked.empty());
        EXPECT_EQ(filesIn(), (Names { "a.jpg", "b.jpg", "c.jpg", "d.jpg" }));
    }
}

TEST_F(RowEditingTest, DeletingTheFirstRowRecomputesTheFolder)
{
    testsupport::TempDir other(dir.path());
    // The two files lie in different folders and the panel follows row 1, so once a.jpg goes it
    // has to show the folder of b.jpg.
    core::LoadCommandLine(table, hooks, noProgress, { dir.write("a.jpg"), other.write("b.jpg") });
    core::DeleteCurrentRow(list());
    EXPECT_EQ(hooks.folderPanel, "ﾌｫﾙﾀﾞ " + other.path() + testsupport::Separator);
    EXPECT_EQ(hooks.countPanel, "1ﾌｧｲﾙ");
}

TEST_F(RowEditingTest, DeletingTheOnlyRowLeavesAnEmptyList)
{
    load({ "a.jpg" });
    core::DeleteCurrentRow(list());
    // An empty list still has the header and one blank data row, so the row count alone cannot
    // tell it from a list of one file.
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.row(1), FileTable::Row {});
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(hooks.folderPanel, "ﾌｫﾙﾀﾞ ");
    EXPECT_EQ(hooks.countPanel, "0ﾌｧｲﾙ");
    EXPECT_EQ(filesIn(), (Names { "a.jpg" }));
}

TEST_F(RowEditingTest, ConvertedListRefusesDeletion)
{
    load({ "a.jpg", "b.jpg" });
    // Even an error mark in row 1 counts as a result, so a failed conversion locks the list too.
    table.setCell(FileTable::Result, 1, "変換エラー");
    const FileTable before = table;
    core::DeleteCurrentRow(list());
    // ASSERT, because the lines below index the first entry.
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, "inform");
    EXPECT_EQ(dialogs.asked[0].text, "変換後の削除は意味がありません。");
    EXPECT_EQ(dialogs.asked[0].caption, "確認");
    EXPECT_EQ(table.rowCount(), before.rowCount());
    EXPECT_EQ(table.row(1), before.row(1));
    EXPECT_EQ(hooks.tableChanges, 0);
}

TEST_F(RowEditingTest, MovedRowBelowAnUnmovedFirstRowCanBeDeleted)
{
    load({ "a.jpg", "b.jpg" });
    table.setCell(FileTable::Result, 2, "/sorted/b.jpg"); // a DarkSide move
    table.setCurrentRow(2);
    // Row 1 has no result, so the list still counts as unconverted although row 2 has one.
    EXPECT_TRUE(core::RowCommandsEnabled(table));
    core::DeleteCurrentRow(list());
    EXPECT_EQ(column(FileTable::Name), (Names { "a.jpg" }));
}

TEST(RowCommandsEnabled, NeedAFileInTheCurrentRowAndAnUnconvertedList)
{
    const struct {
        const char* label;
        Names names;
        // Runs parallel to names, one entry per data row. Only the first entry decides whether the
        // list is converted: "UNDOエラー" in row 2 leaves the commands on, "/s/a.jpg" in row 1 turns
        // them off.
        Names results;
        int current;
        bool enabled;
    } cases[] = {
        { "empty list", { "" }, { "" }, 1, false },
        { "loaded", { "a.jpg", "b.jpg" }, { "", "" }, 2, true },
        { "converted", { "a.jpg", "b.jpg" }, { "x01.jpg", "x02.jpg" }, 2, false },
        { "every row failed", { "a.jpg", "b.jpg" }, { "変換エラー", "変換エラー" }, 1, false },
        { "row 1 moved in DarkSide", { "a.jpg", "b.jpg" }, { "/s/a.jpg", "" }, 2, false },
        { "a later row converted only", { "a.jpg", "b.jpg" }, { "", "UNDOエラー" }, 2, true },
        { "current row blank", { "a.jpg", "" }, { "", "" }, 2, false },
        { "mark on an empty list", { "" }, { "移動エラー" }, 1, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FileTable table;
        // One more than the files, for header row 0.
        table.setRowCount(static_cast<int>(c.names.size()) + 1);
        for (size_t i = 0; i < c.names.size(); ++i) {
            table.setCell(FileTable::Name, static_cast<int>(i) + 1, c.names[i]);
            table.setCell(FileTable::Result, static_cast<int>(i) + 1, c.results[i]);
        }
        table.setCurrentRow(c.current);
        EXPECT_EQ(core::RowCommandsEnabled(table), c.enabled);
    }
}

} // namespace
