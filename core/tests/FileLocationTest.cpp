/*
 * Checks how a row's result and path cells combine into the place its file is in now: a blank
 * result gives the loaded path, a bare name replaces that path's last part, a result with a folder
 * stands alone, and an error mark or blank path gives nothing.
 */
#include "core/FileLocation.h"
#include "core/Marks.h"

#include <gtest/gtest.h>

namespace {

using core::FileTable;

struct LocationCase {
    const char* label;
    std::string result; // column 2
    std::string path; // column 3
    std::optional<std::string> location;
};

const LocationCase LocationCases[] = {
    { "untouched", "", "/in/a.jpg", "/in/a.jpg" },
    { "renamed", "x001.jpg", "/in/a.jpg", "/in/x001.jpg" },
    { "moved", "/out/a.jpg", "/in/a.jpg", "/out/a.jpg" },
    { "renamed, loaded by a relative path", "x001.jpg", "a.jpg", "x001.jpg" },
    { "conversion mark", std::string(core::ConversionErrorMark), "/in/a.jpg", std::nullopt },
    { "undo mark", std::string(core::UndoErrorMark), "/in/a.jpg", std::nullopt },
    { "move mark", std::string(core::MoveErrorMark), "/in/a.jpg", std::nullopt },
    { "no path", "", "", std::nullopt },
    { "no path, after a key", std::string(core::MoveErrorMark), "", std::nullopt },
};

TEST(CurrentLocation, ReadsWhereTheFileIsFromTheCells)
{
    for (const LocationCase& c : LocationCases) {
        SCOPED_TRACE(c.label);
        FileTable table;
        // Row 0 holds no file, so row 2 is the second data row and row 1 stays blank.
        table.setRowCount(3);
        table.setCell(FileTable::Name, 2, "a.jpg");
        table.setCell(FileTable::Result, 2, c.result);
        table.setCell(FileTable::Path, 2, c.path);
        EXPECT_EQ(core::CurrentLocation(table, 2), c.location);
    }
}

} // namespace
