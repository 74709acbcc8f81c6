/*
 * Checks what a preview of a numbered rename foresees, name and fault for each row, first against
 * real folders and then against a brute-force comparison of target paths. load() writes files to
 * the test folder and lists some of them in the table through the command-line loader, so the rest
 * are strangers that can hold a wanted name. A preview built over that table is given a scheme,
 * and steps where rows share numbers, and is then read row by row. It keeps what it found on disk
 * until it gets a scheme again or is told that the table changed, so the order of those calls
 * matters.
 */
#include "core/PlanPreview.h"
#include "core/NameRules.h"
#include "core/PathParts.h"

#include "core/Loading.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <map>
#include <random>

namespace {

using core::FileTable;
using core::NamingScheme;
using core::PlanFault;
using core::PlanPreview;
using Names = std::vector<std::string>;

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// PlanFault grows; a value outside the enumerators ends at "?".
const char* FaultName(PlanFault fault)
{
    switch (fault) {
    case PlanFault::None:
        return "none";
    case PlanFault::NotAName:
        return "not a name";
    case PlanFault::SameAsEarlierRow:
        return "same as earlier row";
    case PlanFault::TakenByLaterRow:
        return "taken by later row";
    case PlanFault::Taken:
        return "taken";
    case PlanFault::KeptByFailedRow:
        return "kept by failed row";
    case PlanFault::NoFile:
        return "no file";
    }
    return "?";
}

class PlanPreviewTest : public testsupport::TempDirTest {
protected:
    // A preview built over this table sees later edits to it; tests change cells and even assign a
    // new FileTable under a live preview.
    FileTable table;

    // Lists the files (created in the test's folder, a name with "/" in a
    // subfolder), with `others` in the folder but not listed.
    void load(const Names& listed, const Names& others = {})
    {
        Names paths;
        for (const std::string& name : listed) {
            // Makes the subfolder for a name such as "d/e.jpg"; for a plain name the parent is the
            // test folder itself, and the call changes nothing.
            std::filesystem::create_directories(std::filesystem::path(dir / name).parent_path());
            paths.push_back(dir.write(name));
        }
        for (const std::string& name : others)
            dir.write(name);
        coretest::RecordingHooks hooks;
        core::Progress noProgress;
        table = FileTable();
        core::LoadCommandLine(table, hooks, noProgress, paths);
    }

    // "name: fault [other row]" for every row.
    static Names Describe(PlanPreview& preview, int rows)
    {
        Names lines;
        for (int r = 1; r <= rows; ++r) {
            const core::PlannedRow* row = preview.row(r);
            // The "-" keeps one line for each row asked for, so a mismatch shows up at its own
            // row.
            if (!row) {
                lines.push_back("-");
                continue;
            }
            std::string line = row->newName + ": " + FaultName(row->fault);
            // Data rows start at 1, so 0 can stand for "no other row".
            if (row->otherRow)
                line += " " + std::to_string(row->otherRow);
            lines.push_back(line);
        }
        return lines;
    }
};

Names Numbered(const std::string& stem, int count, const std::string& extension)
{
    Names names;
    for (int i = 1; i <= count; ++i)
        names.push_back(stem + std::to_string(i) + extension);
    return names;
}

TEST_F(PlanPreviewTest, ForeseesEachWayARenameFails)
{
    // Renames run from row 1 down, and each fault follows from that order. A name is free once its
    // holder has moved away, and blocked while the holder sits in a later row, failed in an
    // earlier one or is not listed at all.
    const struct {
        const char* label;
        Names listed;
        // No row renames these files, so their names stay taken for the whole run: K01.txt here
        // makes row 1 fail, and row 1 then keeps K02.txt from row 2.
        Names others;
        // Fixed string, start number and digit count. The number runs in 32 bits: from INT32_MAX -
        // 1 the four rows end in 6, 7, 8 and 7, since the third is -2147483648 and the fourth
        // -2147483647, so row 4 meets row 2.
        NamingScheme scheme;
        // One line per listed row. The number is cut to its last digits: with { "P", 5, 1 } row 11
        // counts 15, keeps 5 and asks for the P5.jpg that row 1 already has.
        Names expected;
    } cases[] = {
        { "a file outside the list has the name", { "a.jpg", "b.jpg" }, { "IMG002.jpg" }, { "IMG", 1, 3 },
            { "IMG001.jpg: none", "IMG002.jpg: taken" } },
        { "a later row still has the name", { "x.jpg", "IMG001.jpg" }, {}, { "IMG", 1, 3 },
            { "IMG001.jpg: taken by later row 2", "IMG002.jpg: none" } },
        { "an earlier row has moved away", { "IMG002.jpg", "b.jpg" }, {}, { "IMG", 1, 3 },
            { "IMG001.jpg: none", "IMG002.jpg: none" } },
        { "the file already has its name", { "IMG001.jpg" }, {}, { "IMG", 1, 3 }, { "IMG001.jpg: none" } },
        { "an earlier row that fails keeps its name", { "K02.txt", "a.txt" }, { "K01.txt" }, { "K", 1, 2 },
            { "K01.txt: taken", "K02.txt: kept by failed row 1" } },
        { "a chain of failures runs down the list", { "K02.txt", "K03.txt", "K04.txt", "b.txt" },
            { "K01.txt" }, { "K", 1, 2 },
            { "K01.txt: taken", "K02.txt: kept by failed row 1", "K03.txt: kept by failed row 2",
                "K04.txt: kept by failed row 3" } },
        { "a chain of renames that all work", { "K01.txt", "K02.txt", "K03.txt" }, {}, { "K", 0, 2 },
            { "K00.txt: none", "K01.txt: none", "K02.txt: none" } },
        { "the freed name goes to the first row that wants it", { "K01.txt", "a.txt", "b.txt" }, {},
            { "K", 0, 1 }, { "K0.txt: none", "K1.txt: none", "K2.txt: none" } },
        { "a file that keeps its own name keeps it for later rows", { "K1.txt", "a.txt", "b.txt" }, {},
            { "K", 1, 1 }, { "K1.txt: none", "K2.txt: none", "K3.txt: none" } },
        { "a wrapped name that a kept file still has", { "K2.txt", "a.txt", "b.txt", "c.txt" }, { "K1.txt" },
            { "K", 1, 1 },
            { "K1.txt: taken", "K2.txt: kept by failed row 1", "K3.txt: none", "K4.txt: none" } },
        { "a separator in the fixed string", { "a.jpg", "b.jpg" }, {}, { "sub/", 1, 3 },
            { "sub/001.jpg: not a name", "sub/002.jpg: not a name" } },
        { "nothing left of the name", { "README" }, {}, { "", 1, 0 }, { ": not a name" } },
        { "digit count 0 gives every row one name", { "a.jpg", "b.jpg", "c.png" }, {}, { "P", 1, 0 },
            { "P.jpg: none", "P.jpg: same as earlier row 1", "P.png: none" } },
        { "digits wrap onto earlier names", Numbered("f", 12, ".jpg"), {}, { "P", 5, 1 },
            { "P5.jpg: none", "P6.jpg: none", "P7.jpg: none", "P8.jpg: none", "P9.jpg: none", "P0.jpg: none",
                "P1.jpg: none", "P2.jpg: none", "P3.jpg: none", "P4.jpg: none",
                "P5.jpg: same as earlier row 1", "P6.jpg: same as earlier row 2" } },
        { "a wrapped name in another folder or extension is free", { "a.jpg", "b.jpg", "c.png", "d/e.jpg" },
            {}, { "P", 1, 1 }, { "P1.jpg: none", "P2.jpg: none", "P3.png: none", "P4.jpg: none" } },
        { "negative numbers share digits with positive ones", { "a.jpg", "b.jpg", "c.jpg" }, {},
            { "N", -1, 1 }, { "N1.jpg: none", "N0.jpg: none", "N1.jpg: same as earlier row 1" } },
        { "the running number wraps at the 32-bit end", Numbered("f", 4, ".jpg"), {},
            { "W", INT32_MAX - 1, 1 },
            { "W6.jpg: none", "W7.jpg: none", "W8.jpg: none", "W7.jpg: same as earlier row 2" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Cases reuse names such as K01.txt, and a file left from the case before would count as
        // taken. remove_all takes the folder too, so it is made again before load() writes.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        load(c.listed, c.others);
        PlanPreview preview(table);
        preview.setScheme(c.scheme);
        EXPECT_EQ(Describe(preview, static_cast<int>(c.listed.size())), c.expected);
    }
}

TEST_F(PlanPreviewTest, ShowsNothingWithoutASchemeOrForAConvertedList)
{
    load({ "a.jpg", "b.jpg" });
    PlanPreview preview(table);
    EXPECT_EQ(preview.row(1), nullptr); // no scheme yet
    preview.setScheme(core::SchemeOfFields("P", "1", "x"));
    EXPECT_EQ(preview.row(1), nullptr); // the digit count is not an integer
    // An empty start field counts as 1, so row 2 gets the number 2, padded to P02.
    preview.setScheme(core::SchemeOfFields("P", "", "2"));
    ASSERT_NE(preview.row(2), nullptr);
    EXPECT_EQ(preview.row(2)->newName, "P02.jpg");
    EXPECT_EQ(preview.row(3), nullptr);
    // A result in row 1 marks the list as converted, and row 2 loses its plan with it. The preview
    // notices by the next row() call, without tableChanged().
    table.setCell(FileTable::Result, 1, "P01.jpg");
    EXPECT_EQ(preview.row(2), nullptr);
    table = FileTable();
    preview.tableChanged();
    EXPECT_EQ(preview.row(1), nullptr);
}

TEST_F(PlanPreviewTest, LooksAgainOnDiskForANewSchemeAndANewTable)
{
    load({ "a.jpg", "b.jpg" });
    PlanPreview preview(table);
    preview.setScheme(NamingScheme { "P", 1, 2 });
    EXPECT_EQ(preview.row(2)->fault, PlanFault::None);
    dir.write("P02.jpg");
    EXPECT_EQ(preview.row(2)->fault, PlanFault::None); // looked up once per scheme
    // Setting an equal scheme still drops the earlier lookups, which is how the new P02.jpg comes
    // to light.
    preview.setScheme(NamingScheme { "P", 1, 2 });
    EXPECT_EQ(preview.row(2)->fault, PlanFault::Taken);

    // Dragging the taken name's holder into the list makes it a row below.
    table.setRowCount(4);
    // The row count includes header row 0, so 4 makes room for data row 3, which now stands for
    // the existing P02.jpg.
    core::FillRow(table, 3, dir / "P02.jpg");
    preview.tableChanged();
    // Row 2 is still blocked, because row 3 would be renamed after it, but the fault now points to
    // a row of the list instead of a stranger.
    EXPECT_EQ(preview.row(2)->fault, PlanFault::TakenByLaterRow);
    EXPECT_EQ(preview.row(2)->otherRow, 3);
}

TEST_F(PlanPreviewTest, SharedStepsCollideOnlyWithinOneExtension)
{
    load({ "a.jpg", "a.raw", "b.jpg" });
    PlanPreview preview(table);
    preview.setScheme(NamingScheme { "S", 1, 3 });
    // A step is added to the start number, so all three rows get 1. The .raw file escapes the
    // clash because its extension makes another name.
    preview.setSteps(core::NumberSteps({ 0, 0, 0 }));
    EXPECT_EQ(Describe(preview, 3),
        (Names { "S001.jpg: none", "S001.raw: none", "S001.jpg: same as earlier row 1" }));
    // New steps take effect without another setScheme(): row 3 gets 1 + 1 = 2 and its clash is
    // gone.
    preview.setSteps(core::NumberSteps({ 0, 0, 1 }));
    EXPECT_EQ(Describe(preview, 3), (Names { "S001.jpg: none", "S001.raw: none", "S002.jpg: none" }));
}

// The shortcut through the digits' residues must find exactly the earlier
// rows a plain comparison of every pair of paths finds.
TEST(PlanPreviewDuplicates, AgreeWithComparingEveryPairOfPaths)
{
    // Few names, so large groups take the walk by residues.
    const Names names = { "a.jpg", "b.jpg", "c.JPG", "d" };
    FileTable table;
    const int rows = 600;
    table.setRowCount(rows + 1);
    // The fixed seed gives the same table in each run, so a failing row can be found again.
    std::mt19937 random(12);
    for (int r = 1; r <= rows; ++r) {
        const std::string name = names[random() % names.size()];
        // About one row in four goes to folder b, because equal names in different folders must
        // not count as duplicates.
        const std::string folder
            = random() % 4 == 0 ? "/nonexistent-renumbra/b/" : "/nonexistent-renumbra/a/";
        // The cells are filled by hand and no files are written: only repeats among the target
        // paths are compared.
        table.setCell(FileTable::Name, r, name);
        table.setCell(FileTable::Path, r, folder + name);
    }
    PlanPreview preview(table);
    // These starts cross zero and the 32-bit end within 600 rows: -150 reaches 0 at row 151, and
    // INT32_MAX - 100 wraps to INT32_MIN at row 102.
    const int32_t starts[] = { 1, 0, -7, -150, 95, INT32_MAX - 100, INT32_MIN, INT32_MIN + 3 };
    // Negative numbers make the digit count matter. With 3 digits from -150, rows 1 and 301 both
    // end in 150, while -99 keeps its sign and does not meet 099.
    const int32_t digitCounts[] = { -1, 0, 1, 2, 3, 6, 9, 10, 12 };
    for (const int32_t start : starts)
        for (const int32_t digitCount : digitCounts) {
            SCOPED_TRACE("start " + std::to_string(start) + ", digits " + std::to_string(digitCount));
            const NamingScheme scheme { "X", start, digitCount };
            const core::RenamePlan plan(table, scheme);
            std::map<std::string, int> firstRowOf;
            preview.setScheme(scheme);
            for (int r = 1; r <= rows; ++r) {
                std::string path = plan.targetPath(r);
                if (core::HostSyntax != core::PathSyntax::Posix)
                    core::FoldLetterCase(path); // one name on Windows
                // try_emplace leaves an existing entry alone, so `first` is true just for the
                // first row with this path; a later row with it must be reported as a repeat.
                const auto [it, first] = firstRowOf.try_emplace(path, r);
                const core::PlannedRow* row = preview.row(r);
                // ASSERT guards the dereference below and ends the test at the first wrong row,
                // instead of printing up to 600 failures for each of the 72 schemes.
                ASSERT_NE(row, nullptr);
                ASSERT_EQ(row->fault == PlanFault::SameAsEarlierRow, !first) << "row " << r;
            }
        }
}

} // namespace
