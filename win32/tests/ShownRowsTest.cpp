#include "win32/ShownRows.h"

#include "platform/win32/WideText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using platform::win32::Wide;

struct Grid {
    core::FileTable table;
    win32face::ShownRows rows { table };
    uint64_t textsVersion = 1;
    std::wstring suffix; // what the texts add to the table's own cells
    int asked = 0; // cells the copy asked for

    Grid()
    {
        table.setRowCount(5);
        for (int r = 1; r < 5; ++r)
            table.setCell(core::FileTable::Name, r, "f" + std::to_string(r) + ".jpg");
    }
    void keep(int first = 1, int count = 5)
    {
        rows.keep(first, count, textsVersion, [this](int column, int row) {
            ++asked;
            return Wide(table.cell(column, row)) + (column == core::FileTable::Name ? suffix : L"");
        });
    }
};

// Each hand-over of a long command keeps the rows again; the copy kept last
// serves while nothing it was made from changed, and is made again after
// any change, whichever it is.
TEST(ShownRows, CopyServesAgainOnlyWhileNothingItCameFromChanged)
{
    struct Case {
        const char* change;
        std::function<void(Grid&)> apply;
        bool copiedAgain;
        std::wstring row2;
    };
    const Case cases[] = {
        { "nothing", [](Grid&) {}, false, L"f2.jpg" },
        { "a cell", [](Grid& g) { g.table.setCell(core::FileTable::Name, 2, "P2.jpg"); }, true, L"P2.jpg" },
        { "the texts besides the table",
            [](Grid& g) {
                g.suffix = L" *";
                ++g.textsVersion;
            },
            true, L"f2.jpg *" },
        { "the current row", [](Grid& g) { g.table.setCurrentRow(3); }, true, L"f2.jpg" },
        { "the row count", [](Grid& g) { g.table.setRowCount(4); }, true, L"f2.jpg" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Grid grid;
        grid.keep();
        ASSERT_TRUE(grid.rows.kept());
        grid.rows.release();
        EXPECT_FALSE(grid.rows.kept());
        c.apply(grid);
        // Released, the grid reads the table itself.
        EXPECT_EQ(grid.rows.currentRow(), grid.table.currentRow());
        grid.asked = 0;
        grid.keep();
        EXPECT_EQ(grid.asked > 0, c.copiedAgain);
        EXPECT_EQ(grid.rows.cell(core::FileTable::Name, 2), c.row2);
        EXPECT_EQ(grid.rows.rowCount(), grid.table.rowCount());
        EXPECT_EQ(grid.rows.currentRow(), grid.table.currentRow());
        // Changed while kept, the table does not show through.
        grid.table.setCell(core::FileTable::Name, 2, "later.jpg");
        grid.table.setCurrentRow(4);
        EXPECT_EQ(grid.rows.cell(core::FileTable::Name, 2), c.row2);
    }
}

// Another range of rows (the grid scrolled between two commands) is copied again.
TEST(ShownRows, OtherRowsAskedForAreCopiedAgain)
{
    Grid grid;
    grid.keep(1, 2);
    EXPECT_EQ(grid.rows.cell(core::FileTable::Name, 3), L"");
    grid.rows.release();
    grid.keep(3, 2);
    EXPECT_EQ(grid.rows.cell(core::FileTable::Name, 3), L"f3.jpg");
    EXPECT_EQ(grid.rows.cell(core::FileTable::Name, 1), L"");
}

} // namespace
