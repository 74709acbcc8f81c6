/*
 * Fills the file table in three ways, from the open dialog, from dropped paths and from
 * command-line arguments, on real files in a temporary folder. The fixture holds the table, the
 * list state, the recording hooks and the scripted dialogs. A test scripts the dialog replies
 * first, calls a loader through list(), then reads the table and what the doubles recorded. The
 * command-line loader gets only the table, hooks and progress, and it runs inside a chosen working
 * folder because relative arguments are resolved against that folder.
 */
#include "core/Loading.h"
#include "core/DateKey.h"
#include "core/PathParts.h"
#include "tests/support/CurrentFolder.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

using core::FileTable;

class LoadingTest : public testsupport::TempDirTest {
protected:
    FileTable table;
    core::ListState state;
    coretest::RecordingHooks hooks;
    coretest::ScriptedDialogs dialogs;
    core::Progress noProgress;
    core::BatchJournal noJournal;

    // The same hooks object fills two places of the context, so calls made through either end up
    // in one record.
    core::ListContext list() { return { table, state, hooks, hooks, dialogs, noProgress, noJournal }; }

    // Starts at row 1 because row 0 holds no file. An empty table still has two rows, so it gives
    // one cell here, not none.
    std::vector<std::string> column(int c) const
    {
        std::vector<std::string> cells;
        for (int r = 1; r < table.rowCount(); ++r)
            cells.push_back(table.cell(c, r));
        return cells;
    }
};

TEST_F(LoadingTest, DialogLoadIntoEmptyTableFillsRowsWithoutAQuestion)
{
    const std::string a = dir.write("a.jpg"), b = dir.write("b.jpg"), c = dir.write("c.jpg");
    // One inner list is the reply to one showing of the chooser.
    dialogs.choices = { { a, b, c } };
    core::LoadFromOpenDialog(list());

    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(column(FileTable::Name), (std::vector<std::string> { "a.jpg", "b.jpg", "c.jpg" }));
    EXPECT_EQ(column(FileTable::Path), (std::vector<std::string> { a, b, c }));
    EXPECT_EQ(table.cell(FileTable::DateKey, 2), core::ReadDateKey(b));
    EXPECT_EQ(hooks.folderPanel, "ﾌｫﾙﾀﾞ " + dir.path() + testsupport::Separator);
    EXPECT_EQ(hooks.countPanel, "3ﾌｧｲﾙ");
    // A completed choice leaves one entry here, while the cancelled one in the next test but one
    // leaves none.
    EXPECT_EQ(dialogs.chooserFolders, (std::vector<std::string> { "" }));
}

TEST_F(LoadingTest, DialogLoadAnsweredNoChangesNothing)
{
    core::LoadDroppedPaths(list(), { dir.write("a.jpg") });
    // A copy taken before the call, so that row 1 can be compared with what it held.
    const FileTable before = table;
    dialogs.answers = { false };
    core::LoadFromOpenDialog(list());

    // Stops the test when no question was recorded, since the next lines index asked[0].
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, "現在の選択ファイルをクリアしてもよろしいですか？");
    EXPECT_EQ(dialogs.asked[0].caption, "確認");
    // The question comes before the chooser, so a refusal means that no chooser opens at all.
    EXPECT_EQ(dialogs.chooserShown, 0);
    EXPECT_EQ(table.row(1), before.row(1));
}

TEST_F(LoadingTest, DialogLoadYesThenCancelLeavesEmptyTable)
{
    // No choices are scripted in this test, which makes the chooser return as cancelled.
    core::LoadDroppedPaths(list(), { dir.write("a.jpg"), dir.write("b.jpg") });
    dialogs.answers = { true };
    core::LoadFromOpenDialog(list());

    EXPECT_EQ(dialogs.chooserShown, 1);
    // The yes already clears the list, before the chooser returns. Cancelling afterwards does not
    // bring the two old rows back.
    EXPECT_TRUE(table.isEmpty());
    // Row 0 and one blank row: an empty table never shrinks to row 0 alone, so isEmpty() cannot be
    // replaced by a test of the row count.
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(hooks.countPanel, "0ﾌｧｲﾙ");
    EXPECT_TRUE(dialogs.chooserFolders.empty()); // kept for the next try
}

TEST_F(LoadingTest, NewListNeverInheritsAStaleMark)
{
    // A DarkSide key on a blank row leaves a mark in cell (2, 1).
    table.setCell(FileTable::Result, 1, "移動エラー");
    dialogs.choices = { { dir.write("a.jpg") } };
    core::LoadFromOpenDialog(list());
    EXPECT_FALSE(table.isConverted());
    EXPECT_EQ(table.cell(FileTable::Result, 1), "");
}

TEST_F(LoadingTest, DropReplacesAConvertedTableWithoutAQuestion)
{
    core::LoadDroppedPaths(list(), { dir.write("a.jpg"), dir.write("b.jpg"), dir.write("c.jpg") });
    // Rows 1 and 3 get a new name and an error mark while row 2 stays blank. A partly failed run
    // like this still counts as converted, and the drop starts a new list instead of adding to the
    // old one.
    table.setCell(FileTable::Result, 1, "x001.jpg");
    table.setCell(FileTable::Result, 3, "変換エラー");
    // A dropped folder becomes a row of its own, with its own name and date key; its contents are
    // not listed.
    mkdir((dir / "sub").c_str(), 0755);
    core::LoadDroppedPaths(list(), { dir / "sub", dir.write("d.jpg") });

    EXPECT_TRUE(dialogs.asked.empty());
    // Row 0 plus the two dropped paths. Had the three old rows stayed, the count would be 6.
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_EQ(column(FileTable::Name), (std::vector<std::string> { "sub", "d.jpg" }));
    EXPECT_EQ(column(FileTable::Result), (std::vector<std::string> { "", "" }));
    EXPECT_EQ(table.cell(FileTable::DateKey, 1), core::ReadDateKey(dir / "sub"));
    EXPECT_EQ(hooks.countPanel, "2ﾌｧｲﾙ");
}

TEST_F(LoadingTest, EmptyDropStillRefreshesTheStatus)
{
    core::LoadDroppedPaths(list(), { dir.write("a.jpg") });
    // Wiped so that the text checked below can only come from the second, empty drop.
    hooks.countPanel.clear();
    core::LoadDroppedPaths(list(), {});
    EXPECT_EQ(table.cell(FileTable::Name, 1), "a.jpg");
    EXPECT_EQ(hooks.countPanel, "1ﾌｧｲﾙ");
}

TEST_F(LoadingTest, CommandLineEntersArgumentsWithoutRefresh)
{
#ifdef _WIN32
    const std::string odd = "表.jpg"; // Windows names are UTF-16: UTF-8 inside
#else
    const std::string odd = "\x95\x5C.jpg"; // Shift-JIS 表.jpg, not UTF-8
#endif
    const std::string sjis = dir.write(odd);
    // The temporary folder may itself be reached through a symbolic link, and then the working
    // folder reads differently from dir.path().
    const std::string here = std::filesystem::canonical(dir.path()).string(); // as the working folder reads
    {
        const coretest::CurrentFolder inside(dir.path());
        // A relative path that names nothing, an existing file and a missing absolute path: each
        // gets a row, in the order given.
        core::LoadCommandLine(table, hooks, noProgress, { "relative/x.jpg", sjis, dir / "missing.jpg" });
    }

    EXPECT_EQ(column(FileTable::Path),
        (std::vector<std::string> { here + testsupport::Separator + "relative/x.jpg", sjis, dir / "missing.jpg" }));
    EXPECT_EQ(table.cell(FileTable::Name, 2), odd);
    // A missing file is no error; it gets the same key as any other path that names nothing.
    EXPECT_EQ(table.cell(FileTable::DateKey, 3), core::ReadDateKey("/nonexistent"));
    EXPECT_EQ(hooks.countPanel, "0ﾌｧｲﾙ"); // no status refresh
    EXPECT_EQ(hooks.imageShows, 0);
}

TEST_F(LoadingTest, RelativeCommandLinePathsAreMadeAbsoluteAgainstTheWorkingFolder)
{
    // Absolute and spelled as dir.path() spells it. It must come back unchanged, even where that
    // differs from the canonical folder in here.
    const std::string file = dir.write("a.jpg");
    const std::string here
        = std::filesystem::canonical(dir.path()).string() + testsupport::Separator; // as the working folder reads
    const struct {
        std::string argument;
        std::string path; // relative ones below the working folder
    } cases[] = {
        { "a.jpg", here + "a.jpg" }, { "./a.jpg", here + "a.jpg" }, { ".//./a.jpg", here + "a.jpg" },
        // ".." is the kernel's to resolve; Windows takes it by the text, so
        // there the folder resolves though "sub" names nothing.
        { "sub/../a.jpg", here + (core::HostSyntax == core::PathSyntax::Posix ? "sub/../a.jpg" : "a.jpg") },
        { "\x95\x5C/\x83\x5C.jpg", here + "\x95\x5C/\x83\x5C.jpg" }, // bytes kept
        { ".hidden.jpg", here + ".hidden.jpg" }, { file, file },
        { "", "" }, // names nothing wherever the program stands
    };
    std::vector<std::string> arguments, expected;
    for (const auto& c : cases) {
        arguments.push_back(c.argument);
        expected.push_back(c.path);
    }
    {
        const coretest::CurrentFolder inside(dir.path());
        core::LoadCommandLine(table, hooks, noProgress, arguments);
    }
    EXPECT_EQ(column(FileTable::Path), expected);
    // Row 2 is "./a.jpg", whose leading "./" must not end up in the name.
    EXPECT_EQ(table.cell(FileTable::Name, 2), "a.jpg");
    EXPECT_EQ(table.cell(FileTable::DateKey, 2), core::ReadDateKey(file)) << "read where the file is";
}

// A relative path's folder is resolved as the shell reaches it: ".." and
// symbolic links in it followed. Its name is never resolved nor recoded.
// (Symbolic links and a Shift-JIS name in bytes: Linux only.)
#ifndef _WIN32
TEST_F(LoadingTest, RelativeCommandLineFoldersAreResolved)
{
    const std::string root = std::filesystem::canonical(dir.path()).string() + "/";
    std::filesystem::create_directories(root + "photos");
    std::filesystem::create_directories(root + "files/sub");
    dir.write("photos/a.jpg");
    dir.write("files/\x95\x5C.jpg"); // Shift-JIS, not UTF-8
    dir.write("files/sub/b.jpg");
    // photos/link leads to files, a folder beside photos and not below it, so ".." after the link
    // differs from ".." in the text.
    ASSERT_EQ(::symlink((root + "files").c_str(), (root + "photos/link").c_str()), 0);
    ASSERT_EQ(::symlink("a.jpg", (root + "photos/alias.jpg").c_str()), 0);
    // For example, "link/../a.jpg" goes from photos/link to files and up to root, giving root +
    // "a.jpg". Cutting "link/.." out of the text would give photos/a.jpg instead.
    const struct {
        std::string argument; // from photos/
        std::string path;
    } cases[] = {
        { "../files/\x95\x5C.jpg", root + "files/\x95\x5C.jpg" },
        { "./../files/sub/../sub/b.jpg", root + "files/sub/b.jpg" },
        { "link/sub/b.jpg", root + "files/sub/b.jpg" }, // a linked folder: where it leads
        { "alias.jpg", root + "photos/alias.jpg" }, // a linked file: the link itself
        { "link/../a.jpg", root + "a.jpg" }, // ".." of where the link leads, as the kernel takes it
        { "../files/..", root + "files/.." }, // the name stays as typed
        { "gone/../a.jpg", root + "photos/gone/../a.jpg" }, // a folder that names nothing
    };
    std::vector<std::string> arguments, expected;
    for (const auto& c : cases) {
        arguments.push_back(c.argument);
        expected.push_back(c.path);
    }
    {
        const coretest::CurrentFolder inside(root + "photos");
        core::LoadCommandLine(table, hooks, noProgress, arguments);
    }
    EXPECT_EQ(column(FileTable::Path), expected);
    EXPECT_EQ(table.cell(FileTable::Name, 1), "\x95\x5C.jpg");
    // Row 3 came in through the link, and its key is that of the file the link leads to.
    EXPECT_EQ(table.cell(FileTable::DateKey, 3), core::ReadDateKey(root + "files/sub/b.jpg"));
}
#endif

} // namespace
