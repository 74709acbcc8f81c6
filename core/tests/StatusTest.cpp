/*
 * Checks two helpers on tables built in memory: RefreshStatus, which sends the folder of row 1 and
 * the file count to the hooks, and ClearTable, which blanks the list but leaves that status as it
 * is.
 */
#include "core/Status.h"
#include "core/tests/CommandTest.h"

#include <gtest/gtest.h>

namespace {

using core::FileTable;
using coretest::TableOfPaths;

TEST(RefreshStatus, ShowsFolderOfRowOneAndCount)
{
    const struct {
        const char* label;
        FileTable table;
        const char* folderPanel;
        const char* countPanel;
    } cases[] = {
        { "empty", FileTable(), "ﾌｫﾙﾀﾞ ", "0ﾌｧｲﾙ" },
        { "one file", TableOfPaths({ "/a.jpg" }), "ﾌｫﾙﾀﾞ /", "1ﾌｧｲﾙ" },
        { "two folders", TableOfPaths({ "/p/a.jpg", "/q/b.jpg" }), "ﾌｫﾙﾀﾞ /p/", "2ﾌｧｲﾙ" },
        { "relative", TableOfPaths({ "a.jpg" }), "ﾌｫﾙﾀﾞ ", "1ﾌｧｲﾙ" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // State and hooks are new for each case, so the count of one image show belongs to this
        // refresh alone.
        core::ListState state;
        coretest::RecordingHooks hooks;
        core::RefreshStatus(c.table, state, hooks);
        EXPECT_EQ(hooks.folderPanel, c.folderPanel);
        EXPECT_EQ(hooks.countPanel, c.countPanel);
        EXPECT_EQ(hooks.imageShows, 1);
    }
}

TEST(ClearTable, LeavesOneBlankRowAndTheStatusAlone)
{
    FileTable table;
    // Row 0 and 99 filled rows; after clearing, row 0 and one blank row remain, which makes 2.
    table.setRowCount(100);
    for (int r = 1; r < 100; ++r)
        table.setCell(FileTable::Name, r, "x");
    coretest::RecordingHooks hooks;
    core::ClearTable(table, hooks);
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.row(1), FileTable::Row {});
    EXPECT_EQ(hooks.imageClears, 1);
    EXPECT_EQ(hooks.countPanel, "0ﾌｧｲﾙ"); // untouched
}

} // namespace
