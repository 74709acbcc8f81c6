// The look of a failed row's result cell, the same in both faces.
#include "shell/MarkCells.h"

#include "core/Marks.h"

#include <gtest/gtest.h>

namespace {

using core::FileTable;

TEST(MarkCells, OnlyMarksAreDrawnAsFailuresAndACommandsMarkTellsWhy)
{
    FileTable table;
    table.setRowCount(5);
    table.setCell(FileTable::Result, 1, "photo0001.jpg");
    table.setFailed(2, core::ConversionErrorMark, { core::FailReason::NameTaken, "/photos/a.jpg" });
    table.setFailed(3, core::MoveErrorMark, { core::FailReason::FolderGone, "/photos/b.jpg" });
    // A mark in a list loaded from elsewhere: no command failed here.
    table.setCell(FileTable::Result, 4, std::string(core::UndoErrorMark));

    EXPECT_FALSE(shell::MarkCellOf(table, 1));
    const auto taken = shell::MarkCellOf(table, 2);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->reason, core::Explain(core::FailReason::NameTaken));
    EXPECT_NE(taken->text, taken->background);
    EXPECT_EQ(shell::MarkCellOf(table, 3)->reason, core::Explain(core::FailReason::FolderGone));
    const auto loaded = shell::MarkCellOf(table, 4);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->reason, "");
    EXPECT_EQ(loaded->text, taken->text);

    // A new result drops the old failure and its look.
    table.setCell(FileTable::Result, 2, "photo0002.jpg");
    EXPECT_FALSE(shell::MarkCellOf(table, 2));
}

} // namespace
