/*
 * Checks that a plan works out each row's target path from the table, a naming scheme and optional
 * steps, and that the conversion then renames to just those paths. A target keeps the row's folder
 * and extension and puts the fixed string and the cut number between them. Most tests build a
 * table from bare paths and touch no files; the last one loads real files and copies the planned
 * paths before converting, because the conversion writes into the same table.
 */
#include "core/RenamePlan.h"
#include "core/Conversion.h"
#include "core/tests/CommandTest.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using core::FileTable;
using core::NamingScheme;
using core::NumberSteps;
using core::RenamePlan;
using coretest::Names;
using coretest::TableOfPaths;

// Index i of the answer holds the target of row i + 1.
Names TargetsOf(const RenamePlan& plan)
{
    Names targets;
    for (int r = 1; r <= plan.dataRows(); ++r)
        targets.push_back(plan.targetPath(r));
    return targets;
}

TEST(RenamePlan, NumbersRowsDownTheTableAndWrapsLikeTheRunningNumber)
{
    const struct {
        const char* label;
        // The number gets zeros in front and is cut to its last digitCount characters, sign
        // included: 100 in two places gives 00, and -1 in three gives 0-1. Asked for 20 places,
        // both numbers of that case get just five zeros.
        NamingScheme scheme;
        Names paths;
        // The extension runs from the first dot, so a.tar.gz keeps .tar.gz. The literal after \x5C
        // is split because the 0 that follows would otherwise be read as part of the hex escape.
        Names targets;
    } cases[] = {
        { "start 9, two digits", { "P", 9, 2 }, { "/p/c.txt", "/p/a.jpg", "/q/b.JPG" },
            { "/p/P09.txt", "/p/P10.jpg", "/q/P11.JPG" } },
        { "digits wrap at 10^D", { "P", 98, 2 }, { "/p/a.jpg", "/p/b.jpg", "/p/c.jpg" },
            { "/p/P98.jpg", "/p/P99.jpg", "/p/P00.jpg" } },
        { "number wraps at the 32-bit end", { "", INT32_MAX, 20 }, { "/p/a", "/p/b" },
            { "/p/000002147483647", "/p/00000-2147483648" } },
        { "relative path keeps no folder", { "x", 1, 3 }, { "a.tar.gz" }, { "x001.tar.gz" } },
        { "bytes of the name pass through", { "\x95\x5C", -1, 3 }, { "/p/\xff.\xfe" },
            { "/p/\x95\x5C"
              "0-1.\xfe" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const FileTable table = TableOfPaths(c.paths);
        const RenamePlan plan(table, c.scheme);
        EXPECT_EQ(TargetsOf(plan), c.targets);
    }
}

TEST(RenamePlan, SharedStepsGiveRowsOneNumberAndFindTheirRowsBack)
{
    const FileTable table = TableOfPaths({ "/p/a.jpg", "/p/a.raw", "/p/b.jpg", "/p/c.jpg" });
    // Each step is added to the start 5: rows 1 and 2 share 05, row 3 gets 06 and row 4 gets 5 + 3
    // = 08. No row has step 2, so 07 is left out.
    const NumberSteps steps({ 0, 0, 1, 3 });
    const RenamePlan plan(table, { "n", 5, 2 }, steps);
    EXPECT_EQ(TargetsOf(plan), (Names { "/p/n05.jpg", "/p/n05.raw", "/p/n06.jpg", "/p/n08.jpg" }));
    EXPECT_EQ(steps.count(plan.dataRows()), 4u);

    // Returning false keeps the search going, so the callback gets to see each row that has step
    // k.
    const auto rowsOf = [&](uint32_t k) {
        std::vector<int> rows;
        steps.anyRowOf(k, plan.dataRows(), [&](int r) {
            rows.push_back(r);
            return false;
        });
        return rows;
    };
    EXPECT_EQ(rowsOf(0), (std::vector<int> { 1, 2 }));
    EXPECT_EQ(rowsOf(1), (std::vector<int> { 3 }));
    EXPECT_TRUE(rowsOf(2).empty());
    EXPECT_EQ(rowsOf(3), (std::vector<int> { 4 }));
    EXPECT_TRUE(rowsOf(4).empty());

    // Without a list of steps, row r has step r - 1: among three rows, step 2 is row 3. Step 3 has
    // no row, so the answer is false even for a callback that accepts anything.
    const NumberSteps plain;
    EXPECT_EQ(plain.count(3), 3u);
    EXPECT_TRUE(plain.anyRowOf(2, 3, [](int r) { return r == 3; }));
    EXPECT_FALSE(plain.anyRowOf(3, 3, [](int) { return true; }));
}

TEST(RenamePlan, ReadsTheFieldsAsTheConversionDoes)
{
    const struct {
        const char* start;
        const char* digits;
        // A start that is no number falls back to 1, but a digit count that is not a whole number
        // gives no scheme at all.
        std::optional<std::pair<int32_t, int32_t>> scheme;
    } cases[] = {
        { "7", "4", std::pair { 7, 4 } },
        { "", "3", std::pair { 1, 3 } },
        { "abc", "3", std::pair { 1, 3 } },
        { " -2", "+5", std::pair { -2, 5 } },
        { "1", "", std::nullopt },
        { "1", "3x", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.digits);
        const auto scheme = core::SchemeOfFields("F", c.start, c.digits);
        // Past this line both sides have a value or neither has, so c.scheme can be dereferenced
        // wherever scheme is set.
        ASSERT_EQ(scheme.has_value(), c.scheme.has_value());
        if (scheme) {
            EXPECT_EQ(scheme->fixed, "F");
            EXPECT_EQ(scheme->start, c.scheme->first);
            EXPECT_EQ(scheme->digitCount, c.scheme->second);
        }
    }
}

TEST(RenamePlan, NameInFolderRejectsWhatLeavesTheFolder)
{
    const struct {
        // A std::string rather than a char pointer, so that the case with a zero byte inside keeps
        // all three bytes.
        std::string name;
        bool inFolder;
    } cases[] = {
        { "IMG001.jpg", true },
        { ".hidden", true },
        { "...", core::HostSyntax == core::PathSyntax::Posix }, // Windows drops a trailing dot
        { "", false },
        { ".", false },
        { "..", false },
        { "sub/001.jpg", false },
        { "../001", false },
        { std::string("a\0b", 3), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::IsNameInFolder(c.name), c.inFolder);
    }
}

class PlanAndConversionTest : public coretest::CommandTest { };

// The plan must name exactly the paths the conversion renames to.
TEST_F(PlanAndConversionTest, ConversionRenamesEachFileToItsPlannedPath)
{
    load({ "z.txt", "a.jpg", "m.tar.gz", "README" });
    const auto scheme = core::SchemeOfFields("photo-", "99", "2");
    ASSERT_TRUE(scheme);
    // With start 99 and two digits, the second row's 100 is cut to 00, so the comparison covers
    // the wrap as well.
    const Names planned = TargetsOf(RenamePlan(table, *scheme));

    coretest::Panel panel("photo-", "99", "2");
    dialogs.answers = { true };
    core::Convert(list(), panel);

    for (int r = 1; r < table.rowCount(); ++r) {
        SCOPED_TRACE(r);
        const std::string& target = planned[static_cast<size_t>(r - 1)];
        EXPECT_EQ(table.cell(FileTable::Result, r), core::NamePart(target));
        // A loaded test file contains its original name, and the Name column still shows that name
        // after converting, so this proves that the right file arrived at the target.
        EXPECT_EQ(testsupport::readFile(target), table.cell(FileTable::Name, r));
    }
}

} // namespace
