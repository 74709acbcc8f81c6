/*
 * Presses DarkSide keys on real files and follows them from folder to folder: a digit sends the
 * current row's file to that digit's directory, "-" brings it back to its loaded path, and column
 * 2 tells where it is meanwhile. The next key finds the file through column 2, so the tests check
 * that cell together with the disk. A key also selects the following row, so where there is one, a
 * second key for the same file needs the current row set back first.
 */
#include "core/DarkSideMove.h"
#include "core/Marks.h"
#include "core/Undo.h"
#include "core/tests/CommandTest.h"
#include "tests/support/CurrentFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <sys/stat.h>

namespace {

using core::FileTable;
using coretest::Directories;
using coretest::Names;

// Digits 1 and 2 get a folder each; the others have an empty directory until a test fills one in.
// Both folders lie inside the test's own folder, so filesIn() would name them there, while
// contentsIn() lists regular files only and passes them over.
class DarkSideMoveTest : public coretest::CommandTest {
protected:
    Directories destinations;
    testsupport::TempDir one { dir.path() }, two { dir.path() };

    void SetUp() override
    {
        hooks.darkSide = true;
        destinations.dirs[1] = one.path() + "/";
        destinations.dirs[2] = two.path() + "/";
    }
    void press(char key) { core::MoveByKey(list(), destinations, key); }
    // load() resets the hooks; DarkSide stays on.
    void loadOn(const Names& names)
    {
        load(names);
        hooks.darkSide = true;
    }
};

// Column 2 takes the full new path, where a conversion writes a bare name. No question is asked,
// only the moved row is reported as changed, and its result makes the table count as converted.
TEST_F(DarkSideMoveTest, DigitMovesTheFileAndSelectsTheNextRow)
{
    loadOn({ "a.jpg", "b.jpg" });
    press('1');
    EXPECT_EQ(column(FileTable::Result), (Names { one / "a.jpg", "" }));
    EXPECT_EQ(contentsIn(one.path()), (Names { "a.jpg: a.jpg" }));
    EXPECT_EQ(contentsIn(), (Names { "b.jpg: b.jpg" }));
    EXPECT_EQ(table.currentRow(), 2);
    EXPECT_EQ(hooks.rowSelections, 1);
    EXPECT_EQ(hooks.changedRows, (std::vector<int> { 1 }));
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_TRUE(table.isConverted());
}

TEST_F(DarkSideMoveTest, SecondDigitMovesOnFromTheNewPlaceAndMinusBringsItBack)
{
    loadOn({ "a.jpg", "b.jpg" });
    press('1');
    table.setCurrentRow(1);
    // The file must be taken from folder one, where column 2 says it is; nothing is left at the
    // loaded path.
    press('2');
    EXPECT_EQ(table.cell(FileTable::Result, 1), two / "a.jpg");
    EXPECT_EQ(filesIn(one.path()), Names {});
    EXPECT_EQ(contentsIn(two.path()), (Names { "a.jpg: a.jpg" }));

    table.setCurrentRow(1);
    press('-');
    EXPECT_EQ(table.cell(FileTable::Result, 1), "");
    EXPECT_EQ(filesIn(two.path()), Names {});
    EXPECT_EQ(testsupport::readFile(dir / "a.jpg"), "a.jpg");

    press('-'); // on row 2, never moved: stays, column 2 stays empty
    EXPECT_EQ(table.cell(FileTable::Result, 2), "");
    EXPECT_EQ(testsupport::readFile(dir / "b.jpg"), "b.jpg");
}

// No folder named c exists, so the directory text is used as a mere prefix: ".../c" followed by
// "a.jpg" gives ".../ca.jpg".
TEST_F(DarkSideMoveTest, TargetIsTheDirectoryTextFollowedByTheName)
{
    loadOn({ "a.jpg" });
    destinations.dirs[4] = one / "c"; // no closing separator
    press('4');
    EXPECT_EQ(table.cell(FileTable::Result, 1), one / "ca.jpg");
    EXPECT_EQ(filesIn(one.path()), (Names { "ca.jpg" }));
}

// A missing separator is supplied only when the text names an existing folder or a link to one.
// For the link, column 2 keeps the path through the link, not that of the folder behind it.
TEST_F(DarkSideMoveTest, ADirectoryNamingAFolderWithoutItsSeparatorTakesTheFileIn)
{
    const struct {
        const char* name;
        std::string directory;
        std::string target; // column 2 after the move, and where the file is
    } cases[] = {
        { "an existing folder", one.path(), one / "a.jpg" },
        { "an existing folder written with its separator", one.path() + "/", one / "a.jpg" },
        { "a link to a folder", dir / "link", dir / "link/a.jpg" },
        { "no such folder: the name is glued on", one / "c", one / "ca.jpg" },
        { "an ordinary file: the name is glued on", dir / "plain", dir / "plaina.jpg" },
    };
    ASSERT_EQ(::symlink(two.path().c_str(), (dir / "link").c_str()), 0);
    dir.write("plain");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table = FileTable();
        loadOn({ "a.jpg" });
        destinations.dirs[5] = c.directory;
        press('5');
        EXPECT_EQ(table.cell(FileTable::Result, 1), c.target);
        EXPECT_EQ(testsupport::readFile(c.target), "a.jpg");
        // Back for the next case; the put-back finds it where column 2 says.
        press('-');
        EXPECT_EQ(testsupport::readFile(dir / "a.jpg"), "a.jpg");
    }
}

// Relative names are tied to the folder that was current at the load, so keys pressed from
// elsewhere still find the files. b.jpg is created only after the load: its path must not depend
// on the file being there.
TEST_F(DarkSideMoveTest, FilesNamedRelativelyOnTheCommandLineAreFoundFromAnywhere)
{
    dir.write("a.jpg", "a.jpg");
    {
        const coretest::CurrentFolder inside(dir.path());
        core::LoadCommandLine(table, hooks, noProgress, { "a.jpg", "./b.jpg" });
    }
    dir.write("b.jpg", "b.jpg");
    testsupport::TempDir elsewhere(dir.path());
    const coretest::CurrentFolder away(elsewhere.path());
    hooks.darkSide = true;
    press('1');
    EXPECT_EQ(contentsIn(one.path()), (Names { "a.jpg: a.jpg" }));
    table.setCurrentRow(1);
    press('-');
    // Bringing row 1 back selected row 2, so this key moves b.jpg.
    press('2');
    EXPECT_EQ(column(FileTable::Result), (Names { "", two / "b.jpg" }));
    EXPECT_EQ(contentsIn(), (Names { "a.jpg: a.jpg" }));
    EXPECT_EQ(contentsIn(two.path()), (Names { "b.jpg: b.jpg" }));
    EXPECT_EQ(filesIn(elsewhere.path()), Names {});
}

// Row 1 meets a file of its name in the destination and must not overwrite it; row 2 is sent to a
// folder that does not exist. Both files stay put, and a failure moves the selection on as a
// success does, so two keys lead to row 3.
TEST_F(DarkSideMoveTest, FailedMoveMarksTheRowAndGoesOn)
{
    loadOn({ "a.jpg", "b.jpg", "c.jpg" });
    one.write("a.jpg", "resident");
    destinations.dirs[3] = dir / "missing/";
    press('1');
    press('3');
    EXPECT_EQ(column(FileTable::Result), (Names { "移動エラー", "移動エラー", "" }));
    EXPECT_EQ(contentsIn(one.path()), (Names { "a.jpg: resident" }));
    EXPECT_EQ(contentsIn(), (Names { "a.jpg: a.jpg", "b.jpg: b.jpg", "c.jpg: c.jpg" }));
    EXPECT_EQ(table.currentRow(), 3);
}

TEST_F(DarkSideMoveTest, RowWithAMarkMovesNothing)
{
    // Files named after the marks, beside the listed file, in the process's
    // current folder and in the destination's folder, must stay untouched.
    testsupport::TempDir elsewhere(dir.path());
    coretest::CurrentFolder cwd(elsewhere.path());
    for (const std::string_view mark :
        { core::ConversionErrorMark, core::UndoErrorMark, core::MoveErrorMark }) {
        SCOPED_TRACE(std::string(mark));
        table = FileTable();
        loadOn({ "a.jpg" });
        std::remove((dir / "a.jpg").c_str()); // the old name is free
        dir.write(std::string(mark), "decoy");
        elsewhere.write(std::string(mark), "decoy");
        // Set as plain text, so no place is kept with the mark and the row's file cannot be
        // located.
        table.setCell(FileTable::Result, 1, std::string(mark));
        press('1');
        EXPECT_EQ(table.cell(FileTable::Result, 1), "移動エラー");
        EXPECT_EQ(filesIn(one.path()), Names {});
        // "-" clears the mark although there is no file to bring back. The untouched decoys and
        // the still missing a.jpg show that the mark was not taken for a file name.
        press('-');
        EXPECT_EQ(table.cell(FileTable::Result, 1), "");
        EXPECT_EQ(testsupport::readFile(dir / std::string(mark)), "decoy");
        EXPECT_EQ(testsupport::readFile(elsewhere / std::string(mark)), "decoy");
        EXPECT_FALSE(testsupport::exists(dir / "a.jpg"));
    }
}

// A bare name in column 2 means a file in the loaded file's folder, not in the current one, where
// a bystander bears the same name. The move also restores the loaded name: x001.jpg arrives as
// a.jpg.
TEST_F(DarkSideMoveTest, BareNewNameMovesTheFileFromItsOwnFolder)
{
    testsupport::TempDir elsewhere(dir.path());
    elsewhere.write("x001.jpg", "bystander");
    coretest::CurrentFolder cwd(elsewhere.path());
    loadOn({ "a.jpg" });
    ASSERT_EQ(std::rename((dir / "a.jpg").c_str(), (dir / "x001.jpg").c_str()), 0);
    table.setCell(FileTable::Result, 1, "x001.jpg"); // converted before DarkSide was on
    press('1');
    EXPECT_EQ(table.cell(FileTable::Result, 1), one / "a.jpg");
    EXPECT_EQ(contentsIn(one.path()), (Names { "a.jpg: a.jpg" }));
    EXPECT_EQ(contentsIn(elsewhere.path()), (Names { "x001.jpg: bystander" }));
}

// With no row below, the selection stays and none is reported, but the row's change still is.
TEST_F(DarkSideMoveTest, LastRowMovesButKeepsTheSelection)
{
    loadOn({ "a.jpg", "b.jpg" });
    table.setCurrentRow(2);
    press('2');
    EXPECT_EQ(table.cell(FileTable::Result, 2), two / "b.jpg");
    EXPECT_EQ(table.currentRow(), 2);
    EXPECT_EQ(hooks.rowSelections, 0);
    EXPECT_EQ(hooks.changedRows, (std::vector<int> { 2 }));
}

// 0 is no destination, and 5 has an empty directory here. '\x82' is negative where char is signed,
// and dirs.at() would throw if a key outside the digits were used as an index.
TEST_F(DarkSideMoveTest, KeysThatDoNothing)
{
    loadOn({ "a.jpg", "b.jpg" });
    const FileTable before = table;
    for (const char key : { '0', '5', 'a', '\r', ' ', '+', '\x82', '\0' }) {
        SCOPED_TRACE(static_cast<int>(key));
        press(key);
    }
    // Digit 1 has a folder and would move the file; with the mode off it must do nothing.
    hooks.darkSide = false;
    press('1');
    for (int r = 1; r < table.rowCount(); ++r)
        EXPECT_EQ(table.row(r), before.row(r));
    EXPECT_EQ(table.currentRow(), 1);
    EXPECT_EQ(hooks.rowSelections, 0);
    EXPECT_TRUE(hooks.changedRows.empty());
    EXPECT_EQ(filesIn(one.path()), Names {});
}

// An empty list still has its blank row 1, which a digit marks as failed. "-" is pressed first,
// while column 2 is blank, and reports no change. The mark makes the table converted yet leaves it
// empty.
TEST_F(DarkSideMoveTest, EmptyTableTakesADigitAsAFailedMoveAndIgnoresMinus)
{
    press('-');
    EXPECT_EQ(table.cell(FileTable::Result, 1), "");
    EXPECT_TRUE(hooks.changedRows.empty());
    press('1');
    EXPECT_EQ(table.cell(FileTable::Result, 1), "移動エラー");
    EXPECT_TRUE(table.isEmpty());
    EXPECT_TRUE(table.isConverted());
    EXPECT_EQ(table.currentRow(), 1);
    EXPECT_EQ(filesIn(one.path()), Names {});
}

// A plain rename cannot cross file systems, so this move and its undo need another way than the
// usual one. Row 2 stays on this device, so one undo has to handle both kinds.
TEST_F(DarkSideMoveTest, MoveToAnotherDeviceIsUndone)
{
    struct stat here, shm;
    // Where /dev/shm is absent or on the same device, the crossing cannot be tried, hence the
    // skip.
    if (::stat(dir.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
        GTEST_SKIP() << "/dev/shm is not another device here";
    testsupport::TempDir far("/dev/shm");
    destinations.dirs[9] = far.path() + "/";
    loadOn({ "a.jpg", "b.jpg" });
    press('9');
    press('1');
    EXPECT_EQ(column(FileTable::Result), (Names { far / "a.jpg", one / "b.jpg" }));
    EXPECT_EQ(contentsIn(far.path()), (Names { "a.jpg: a.jpg" }));

    dialogs.answers = { true };
    core::UndoAll(list());
    EXPECT_EQ(column(FileTable::Result), (Names { "", "" }));
    EXPECT_EQ(contentsIn(), (Names { "a.jpg: a.jpg", "b.jpg: b.jpg" }));
    EXPECT_EQ(filesIn(far.path()), Names {});
}

} // namespace
