/*
 * Checks the table that holds the listed files, one per row from row 1. Its emptiness and
 * converted state are worked out from row 1's cells, so moving rows or leaving a stale mark
 * changes the answers. TableOf builds filled tables and Names reads them back in row order, which
 * lets a test compare a whole order at once.
 */
#include "core/FileTable.h"

#include <gtest/gtest.h>

namespace {

using core::FileTable;

FileTable TableOf(std::initializer_list<const char*> names)
{
    FileTable table;
    table.setRowCount(static_cast<int>(names.size()) + 1);
    int r = 1;
    for (const char* name : names) {
        table.setCell(FileTable::Name, r, name);
        table.setCell(FileTable::Path, r, std::string("/p/") + name);
        ++r;
    }
    return table;
}

std::vector<std::string> Names(const FileTable& table)
{
    std::vector<std::string> names;
    for (int r = 1; r < table.rowCount(); ++r)
        names.push_back(table.cell(FileTable::Name, r));
    return names;
}

TEST(FileTable, StartsAsOneBlankDataRow)
{
    FileTable table;
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_TRUE(table.isEmpty());
    EXPECT_FALSE(table.isConverted());
    EXPECT_EQ(table.currentRow(), 1);
    table.setRowCount(0);
    EXPECT_EQ(table.rowCount(), 2);
}

TEST(FileTable, StatesAreReadFromRowOne)
{
    FileTable table = TableOf({ "a.jpg", "b.jpg" });
    EXPECT_FALSE(table.isEmpty());
    // The result sits in row 2, so the table counts as converted just after that row moves to the
    // top.
    table.setCell(FileTable::Result, 2, "x.jpg");
    EXPECT_FALSE(table.isConverted());
    table.moveRow(2, 1);
    EXPECT_TRUE(table.isConverted());
    // A stale mark on a blank row: empty and converted at once.
    FileTable blank;
    blank.setCell(FileTable::Result, 1, "移動エラー");
    EXPECT_TRUE(blank.isEmpty());
    EXPECT_TRUE(blank.isConverted());
}

TEST(FileTable, MoveRowCarriesAllCells)
{
    FileTable table = TableOf({ "a", "b", "c", "d" });
    // The target is the row's final position: a leaves row 1, b and c close up, and a lands in row
    // 3.
    table.moveRow(1, 3);
    EXPECT_EQ(Names(table), (std::vector<std::string> { "b", "c", "a", "d" }));
    EXPECT_EQ(table.cell(FileTable::Path, 3), "/p/a");
    table.moveRow(4, 1);
    EXPECT_EQ(Names(table), (std::vector<std::string> { "d", "b", "c", "a" }));
    EXPECT_THROW(table.moveRow(0, 1), std::out_of_range);
}

TEST(FileTable, TheHandleColumnIsAlwaysBlank)
{
    FileTable table = TableOf({ "a" });
    EXPECT_EQ(table.cell(FileTable::Handle, 1), "");
    table.setCell(FileTable::Handle, 1, "");
    EXPECT_THROW(table.setCell(FileTable::Handle, 1, "x"), std::invalid_argument);
    EXPECT_THROW((FileTable::Row { "x", "a", "", "/p/a", "" }), std::invalid_argument);
    EXPECT_THROW(table.cell(FileTable::ColumnCount, 1), std::out_of_range);
    EXPECT_EQ(table.cell(FileTable::Name, 1), "a");
}

TEST(FileTable, ShrinkingKeepsTheCurrentRowInside)
{
    FileTable table = TableOf({ "a", "b", "c" });
    table.setCurrentRow(3);
    // Two rows remain, so current row 3 no longer exists and falls back to 1.
    table.setRowCount(2);
    EXPECT_EQ(table.currentRow(), 1);
}

} // namespace
