// The plan view's rows without a window: what column 2 shows for each row
// of real files, and when it shows the table's own cells instead.
#include "shell/PlanRows.h"

#include "core/Loading.h"
#include "core/SharedNumbers.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using core::FileTable;
using shell::PlanTone;
using Names = std::vector<std::string>;

// Loads real files into a table, gives PlanRows a naming scheme and reads back each row as one
// short string. PlanRows works from the table it was built on, and tableChanged() tells it that
// the table's content is new. What a row shows also depends on the shown, suspended and hidden
// switches, on the scheme and on an optional numbering function. The tests change these one at a
// time, so that a "-" can be put down to a single cause.
class PlanRowsTest : public testsupport::TempDirTest {
protected:
    FileTable table;
    // Declared after table, which it is built on. Assigning a new FileTable to table later keeps
    // the same object, so this stays bound to it.
    shell::PlanRows rows { table };

    void load(const Names& listed, const Names& others = {})
    {
        Names paths;
        for (const std::string& name : listed)
            paths.push_back(dir.write(name));
        // These files lie in the folder without being listed, so all they can do is occupy names.
        for (const std::string& name : others)
            dir.write(name);
        coretest::RecordingHooks hooks;
        core::Progress noProgress;
        core::LoadCommandLine(table, hooks, noProgress, paths);
        rows.tableChanged();
    }

    // "text|tone|reason" of a row, "-" where the table's cell shows.
    std::string shown(int r)
    {
        const std::optional<shell::PlanRowView> row = rows.row(r);
        if (!row)
            return "-";
        // Angle brackets set a placeholder apart from a real name with the same text.
        return (row->placeholder ? "<" + row->text + ">" : row->text) + "|"
            + (row->tone == PlanTone::Planned ? "grey" : "red") + "|" + row->reason;
    }
};

TEST_F(PlanRowsTest, EachRowShowsItsNameColourAndReason)
{
    // A scheme is fixed part, first number and digits. With { "K", 1, 2 } row 1 should become
    // K01.txt, which is taken, so its file stays K02.txt; that is the name row 2 should get, and
    // it fails as well. With 0 digits no number is added, so both files want P.jpg and the second
    // one fails.
    const struct {
        const char* label;
        Names listed, others;
        core::NamingScheme scheme;
        Names expected;
    } cases[] = {
        { "names that work and one taken", { "a.jpg", "b.jpg" }, { "IMG002.jpg" }, { "IMG", 1, 3 },
            { "IMG001.jpg|grey|", "IMG002.jpg|red|同じ名前のファイルがあります" } },
        { "a failed row keeps its name for the row below", { "K02.txt", "a.txt" }, { "K01.txt" },
            { "K", 1, 2 },
            { "K01.txt|red|同じ名前のファイルがあります",
                "K02.txt|red|1行目のファイルがこの名前のまま残ります" } },
        { "a name a later row still has", { "x.jpg", "Q01.jpg" }, {}, { "Q", 1, 2 },
            { "Q01.jpg|red|2行目のファイルがこの名前です", "Q02.jpg|grey|" } },
        { "one name for every row", { "a.jpg", "b.jpg" }, {}, { "P", 1, 0 },
            { "P.jpg|grey|", "P.jpg|red|1行目と同じ名前になります" } },
        { "no name at all", { "README" }, {}, { "", 1, 0 }, { "<（空の名前）>|red|ファイル名に使えません" } },
#ifndef _WIN32
        // A code page 932 character whose second byte is a backslash.
        { "bytes that are not UTF-8 stay bytes", { "a.jpg" }, {}, { "\x95\x5c", 7, 2 },
            { "\x95\x5c"
              "07.jpg|grey|" } },
#else
        // The backslash separates folders here: another second byte.
        { "bytes that are not UTF-8 stay bytes", { "a.jpg" }, {}, { "\x95\x41", 7, 2 },
            { "\x95\x41"
              "07.jpg|grey|" } },
#endif
    };
    rows.setShown(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one folder, and a leftover file would count as a taken name in the next
        // one. This removes the folder too, so it has to be created again.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        table = FileTable();
        load(c.listed, c.others);
        rows.setScheme(c.scheme);
        Names got;
        for (int r = 1; r <= static_cast<int>(c.listed.size()); ++r)
            got.push_back(shown(r));
        EXPECT_EQ(got, c.expected);
    }
    EXPECT_EQ(shell::ColourOf(PlanTone::Planned), (shell::Rgb { 128, 128, 128 }));
    EXPECT_EQ(shell::ColourOf(PlanTone::Failing), (shell::Rgb { 200, 60, 60 }));
}

TEST_F(PlanRowsTest, TheTablesOwnCellShowsWhereThereIsNothingToPlan)
{
    load({ "a.jpg", "b.jpg" });
    // The setters return whether the view has to be drawn again. The scheme is kept although
    // nothing is shown yet: P001.jpg appears below without setting it again.
    EXPECT_FALSE(rows.setScheme(core::NamingScheme { "P", 1, 3 })) << "not shown: nothing to draw";
    EXPECT_EQ(shown(1), "-") << "off by default";
    EXPECT_TRUE(rows.setShown(true));
    EXPECT_FALSE(rows.setShown(true));
    EXPECT_EQ(shown(1), "P001.jpg|grey|");
    // Row 0, the row after the last and a negative row are answered, not treated as errors.
    for (int r : { 0, 3, -1 })
        EXPECT_EQ(shown(r), "-") << "row " << r;

    EXPECT_TRUE(rows.setSuspended(true));
    EXPECT_EQ(shown(1), "-") << "a long command runs";
    EXPECT_TRUE(rows.setSuspended(false));
    EXPECT_TRUE(rows.setHidden(true));
    EXPECT_EQ(shown(2), "-") << "DarkSide on";
    rows.setHidden(false);

    EXPECT_TRUE(rows.setScheme(std::nullopt));
    EXPECT_EQ(shown(1), "-") << "a digit count that is no integer";
    // Puts a working scheme back, so that the "-" below can only come from the result cell.
    rows.setScheme(core::NamingScheme { "P", 1, 3 });

    table.setCell(FileTable::Result, 1, "P001.jpg");
    rows.tableChanged();
    EXPECT_EQ(shown(1), "-") << "converted";
    EXPECT_EQ(shown(2), "-") << "a converted list plans nothing";
}

TEST_F(PlanRowsTest, NumberingIsAskedAgainAfterTheTableChanged)
{
    load({ "a.jpg", "a.raw", "b.jpg" });
    rows.setShown(true);
    rows.setScheme(core::NamingScheme { "P", 1, 1 });
    int asked = 0;
    // The function is called when a row is asked for, and its answer is kept: two rows read below,
    // one call.
    EXPECT_TRUE(rows.setNumbering([&] {
        ++asked;
        return core::NumberingSteps(table, true);
    }));
    EXPECT_EQ(shown(2), "P1.raw|grey|") << "one shot shares one number";
    EXPECT_EQ(shown(3), "P2.jpg|grey|");
    EXPECT_EQ(asked, 1);
    // b.jpg goes to the top, which leaves a.jpg and a.raw as rows 2 and 3 sharing number 2.
    table.moveRow(3, 1);
    rows.tableChanged();
    EXPECT_EQ(shown(1), "P1.jpg|grey|");
    EXPECT_EQ(shown(3), "P2.raw|grey|");
    EXPECT_EQ(asked, 2);
}

} // namespace
