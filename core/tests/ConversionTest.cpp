/*
 * Runs the convert command on real files in a fresh folder with scripted answers, and checks the
 * result column, the files on disk and the questions asked against each other. load() writes each
 * file's own name as its content, so a line such as "P10.jpg: a.jpg" proves which file got which
 * name. Loops whose cases convert start each one from a new table, because a table with a result
 * in row 1 is refused as already converted.
 */
#include "core/Conversion.h"
#include "core/Errors.h"
#include "core/PathParts.h"
#include "core/tests/CommandTest.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using core::FileTable;
using coretest::Names;
using coretest::Panel;

class ConversionTest : public coretest::CommandTest { };

// Start 9 with two digits gives 09, 10 and 11. Each extension is carried over as written, case
// included, while the name and path columns stay as loaded; the undo needs that path to put the
// file back.
TEST_F(ConversionTest, RenamesTopToBottomAfterOneConfirmation)
{
    // Deliberately not in name order: c.txt must get the first number, since numbering follows the
    // rows.
    load({ "c.txt", "a.jpg", "b.JPG" });
    const Names paths = column(FileTable::Path);
    Panel panel("P", "9", "2");
    dialogs.answers = { true };
    core::Convert(list(), panel);

    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, "confirm");
    EXPECT_EQ(dialogs.asked[0].text, "P09.txt の様に変換します。\nよろしいですか？");
    EXPECT_EQ(dialogs.asked[0].caption, "最終確認");
    EXPECT_EQ(column(FileTable::Result), (Names { "P09.txt", "P10.jpg", "P11.JPG" }));
    EXPECT_EQ(contentsIn(), (Names { "P09.txt: c.txt", "P10.jpg: a.jpg", "P11.JPG: b.JPG" }));
    EXPECT_EQ(column(FileTable::Name), (Names { "c.txt", "a.jpg", "b.JPG" }));
    EXPECT_EQ(column(FileTable::Path), paths);
    // One report for the whole batch, not one per row. load() replaced the hooks, so these counts
    // cover the conversion alone.
    EXPECT_EQ(hooks.tableChanges, 1);
    EXPECT_EQ(hooks.countPanel, "3ﾌｧｲﾙ");
    EXPECT_EQ(hooks.imageShows, 1);
}

// With the planned names shown the question adds how many rows will fail,
// as the plan shows them; without, it is the usual question.
TEST_F(ConversionTest, TheQuestionCountsTheFailingRowsWhileThePlanIsShown)
{
    load({ "K02.txt", "a.txt", "b.txt", "c.txt" });
    // Written after load(), so it sits in the folder without being a row: a taken name that no
    // renaming in this batch can free.
    dir.write("K01.txt", "outside");
    Panel panel("K", "1", "2");
    const struct {
        bool planned;
        const char* fixed;
        std::string text;
    } cases[] = {
        { false, "K", "K01.txt の様に変換します。\nよろしいですか？" },
        // Row 1's name is taken, and row 2 wants the name row 1 keeps.
        { true, "K", "K01.txt の様に変換します。\nよろしいですか？\n（2件は変換できません）" },
        { true, "Z", "Z01.txt の様に変換します。\nよろしいですか？\n（0件は変換できません）" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        hooks.planned = c.planned;
        panel.fixed = c.fixed;
        dialogs.asked.clear();
        // Answering no leaves rows and files as they are, which lets all the cases share one load.
        dialogs.answers = { false };
        core::Convert(list(), panel);
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].text, c.text);
    }
    EXPECT_EQ(filesIn(), (Names { "K01.txt", "K02.txt", "a.txt", "b.txt", "c.txt" }));
}

// Two cases break two rules at once to fix the order: an empty list in DarkSide hears only of the
// empty list, a converted one only that it is converted. An error mark in row 1 counts as
// converted too.
TEST_F(ConversionTest, RefusesInOrderEmptyThenConvertedThenDarkSide)
{
    const struct {
        const char* label;
        Names files;
        std::string rowOneResult;
        const char* notice;
    } cases[] = {
        { "empty, DarkSide on", {}, "", "変換対象を選択してください。" },
        { "converted, DarkSide on", { "a.jpg" }, "/elsewhere/a.jpg",
            "既に変換済みです。\n新しく変換対象を選択してください。" },
        { "all rows failed", { "a.jpg" }, "変換エラー",
            "既に変換済みです。\n新しく変換対象を選択してください。" },
        { "DarkSide on", { "a.jpg" }, "", "ダークサイド中は変換できません。" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        table = FileTable();
        load(c.files);
        table.setCell(FileTable::Result, 1, c.rowOneResult);
        // Set after load(), which resets the hooks. The label itself switches the mode, so its
        // text must contain "DarkSide" exactly when the case needs it on.
        hooks.darkSide = std::string(c.label).find("DarkSide") != std::string::npos;
        dialogs = coretest::ScriptedDialogs {};
        // A yes stands ready, so a question asked by mistake would convert the file and be caught
        // by the checks on column 2 and the folder.
        dialogs.answers = { true };
        Panel panel("P", "", "2");
        core::Convert(list(), panel);

        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].kind, "inform");
        EXPECT_EQ(dialogs.asked[0].text, c.notice);
        EXPECT_EQ(dialogs.asked[0].caption, "確認");
        EXPECT_EQ(panel.start, ""); // refused before the fields are read
        EXPECT_EQ(table.cell(FileTable::Result, 1), c.rowOneResult);
        EXPECT_EQ(hooks.tableChanges, 0);
        EXPECT_EQ(hooks.imageShows, 0);
    }
    EXPECT_EQ(filesIn(), (Names { "a.jpg" }));
}

// An empty field is filled with 1; text that is no integer counts as 1 but stays as typed, and a
// leading blank is accepted. Only the last two digits of a longer number are used: 98, 99, 100
// become P98, P99, P00. The sign of -1 takes up one of the two places.
TEST_F(ConversionTest, StartNumberFieldFallsBackToOne)
{
    const struct {
        const char* start;
        const char* fieldAfter;
        Names results;
    } cases[] = {
        { "", "1", { "P01.txt", "P02.txt", "P03.txt" } },
        { "abc", "abc", { "P01.txt", "P02.txt", "P03.txt" } },
        { "12x", "12x", { "P01.txt", "P02.txt", "P03.txt" } },
        { " 98", " 98", { "P98.txt", "P99.txt", "P00.txt" } },
        { "-1", "-1", { "P-1.txt", "P00.txt", "P01.txt" } },
        // wraps to -2147483648; the third number's digits meet row 1's new name
        { "2147483647", "2147483647", { "P47.txt", "P48.txt", "変換エラー" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        // Each case needs its own folder: the first three all want P01.txt, which the case before
        // would have left behind.
        testsupport::TempDir folder;
        table = FileTable();
        core::LoadCommandLine(table, hooks, noProgress,
            { folder.write("a.txt"), folder.write("b.txt"), folder.write("c.txt") });
        dialogs.answers = { true };
        Panel panel("P", c.start, "2");
        core::Convert(list(), panel);
        EXPECT_EQ(panel.start, c.fieldAfter);
        EXPECT_EQ(column(FileTable::Result), c.results);
    }
}

TEST_F(ConversionTest, DigitCountNotAnIntegerStopsBeforeTheQuestion)
{
    // Unlike the start number, this field has no fallback: the empty text is an error too, and so
    // is the trailing blank in "3 ".
    for (const char* digits : { "", "x", "3 " }) {
        SCOPED_TRACE(digits);
        table = FileTable();
        load({ "a.jpg", "b.jpg" });
        dialogs = coretest::ScriptedDialogs {};
        dialogs.answers = { true };
        Panel panel("P", "", digits);
        try {
            core::Convert(list(), panel);
            ADD_FAILURE() << "no error";
        } catch (const core::UserError& error) {
            EXPECT_EQ(std::string(error.what()), "'" + std::string(digits) + "' は整数ではありません");
        }
        EXPECT_TRUE(dialogs.asked.empty());
        EXPECT_EQ(panel.start, "1"); // filled before the error, and kept
        EXPECT_EQ(column(FileTable::Result), (Names { "", "" }));
        EXPECT_EQ(filesIn(), (Names { "a.jpg", "b.jpg" }));
        EXPECT_EQ(hooks.tableChanges, 0);
    }
}

// After a no, row 1 is still blank, so the next call is not refused as converted and asks again.
// The start field is the one thing that changes: it is filled with 1 before the question and keeps
// it.
TEST_F(ConversionTest, AnsweringNoLeavesNoTraceAndAsksAgainNextTime)
{
    load({ "a.jpg", "b.jpg" });
    Panel panel("P", "", "3");
    dialogs.answers = { false };
    core::Convert(list(), panel);

    EXPECT_EQ(filesIn(), (Names { "a.jpg", "b.jpg" }));
    EXPECT_EQ(column(FileTable::Result), (Names { "", "" }));
    EXPECT_EQ(panel.start, "1");
    EXPECT_EQ(hooks.tableChanges, 0);
    EXPECT_EQ(hooks.imageShows, 0);

    core::Convert(list(), panel);
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[1].text, "P001.jpg の様に変換します。\nよろしいですか？");
}

// P02.jpg is written after load() and belongs to no row. Row 2 fails against it and keeps its
// file's name, but its number is used up: row 3 becomes P03, not P02.
TEST_F(ConversionTest, TakenTargetFailsThatRowOnly)
{
    load({ "a.jpg", "b.jpg", "c.jpg" });
    dir.write("P02.jpg", "unrelated");
    Panel panel("P", "1", "2");
    dialogs.answers = { true };
    core::Convert(list(), panel);

    EXPECT_EQ(column(FileTable::Result), (Names { "P01.jpg", "変換エラー", "P03.jpg" }));
    EXPECT_EQ(
        contentsIn(), (Names { "P01.jpg: a.jpg", "P02.jpg: unrelated", "P03.jpg: c.jpg", "b.jpg: b.jpg" }));
}

// A new name must be an entry of the file's own folder, which "../x" and "sub/" would leave. With
// 0 digits no number is added, so README, having no extension, would be named just "", "." or
// "..". For b.jpg the extension follows, and "." + ".jpg" gives "..jpg", an ordinary name.
TEST_F(ConversionTest, NewNameThatIsNotANameInTheFolderIsNotUsed)
{
    const struct {
        const char* fixed;
        const char* digits;
        Names files;
        Names results;
    } cases[] = {
        { "../x", "2", { "a.jpg", "b.jpg" }, { "変換エラー", "変換エラー" } },
        { "sub/", "2", { "a.jpg", "b.jpg" }, { "変換エラー", "変換エラー" } },
        { "", "0", { "README", "b.jpg" }, { "変換エラー", ".jpg" } },
        { ".", "0", { "README", "b.jpg" }, { "変換エラー", "..jpg" } },
        { "..", "0", { "README", "b.jpg" }, { "変換エラー", "...jpg" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixed);
        testsupport::TempDir folder(dir.path()); // its parent is the test's folder
        // With sub present, "sub/01.jpg" could really be created, so a missing folder cannot be
        // what makes that case fail.
        mkdir((folder / "sub").c_str(), 0755);
        table = FileTable();
        std::vector<std::string> paths;
        for (const std::string& name : c.files)
            paths.push_back(folder.write(name, name));
        core::LoadCommandLine(table, hooks, noProgress, paths);
        dialogs.answers = { true };
        Panel panel(c.fixed, "1", c.digits);
        core::Convert(list(), panel);

        EXPECT_EQ(column(FileTable::Result), c.results);
        Names expected { "sub" };
        // A failed row must leave its file under the old name, a converted one under the new. The
        // list is sorted afterwards because filesIn() returns names in byte order.
        for (size_t i = 0; i < c.files.size(); ++i)
            expected.push_back(c.results[i] == "変換エラー" ? c.files[i] : c.results[i]);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(filesIn(folder.path()), expected);
        EXPECT_EQ(filesIn(folder / "sub"), Names {});
        EXPECT_EQ(filesIn(dir.path()), (Names { core::NamePart(folder.path()) })); // nothing beside it
    }
}

TEST_F(ConversionTest, FixedStringWithNulIsRefused)
{
    load({ "a.jpg" });
    // The length 3 is needed: without it the string would end at the NUL and the test would merely
    // ask for a01.jpg.
    Panel panel(std::string("a\0b", 3), "1", "2");
    dialogs.answers = { true };
    core::Convert(list(), panel);
    EXPECT_EQ(column(FileTable::Result), (Names { "変換エラー" }));
    EXPECT_EQ(filesIn(), (Names { "a.jpg" }));
}

// Row 1 wants the name its file already has, which is a success and not a taken target. The
// matching name alone is not enough: row 3 matches as well, but its file is gone, so it fails.
TEST_F(ConversionTest, FileThatAlreadyBearsItsNewNameCountsAsConverted)
{
    load({ "P01.jpg", "b.jpg", "P03.jpg" });
    std::remove((dir / "P03.jpg").c_str()); // vanished after loading
    Panel panel("P", "1", "2");
    dialogs.answers = { true };
    core::Convert(list(), panel);

    EXPECT_EQ(column(FileTable::Result), (Names { "P01.jpg", "P02.jpg", "変換エラー" }));
    EXPECT_EQ(contentsIn(), (Names { "P01.jpg: P01.jpg", "P02.jpg: b.jpg" }));
}

// The second byte of the fixed string, 0x5C, is a backslash in ASCII; it must neither act as a
// separator nor be re-encoded. The extension starts at the first dot, so the second file keeps
// ".tar.gz" whole.
TEST_F(ConversionTest, ShiftJisNamesKeepTheirBytes)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows names are UTF-16: bytes that are not UTF-8 name no file there";
#endif
    load({ "\x95\x5C.jpg", "\x83\x5C.tar.gz" });
    Panel panel("\x95\x5C", "1", "2");
    dialogs.answers = { true };
    core::Convert(list(), panel);
    // The literals are split because a hex escape takes in every hex digit that follows: "\x5C01"
    // would be read as a single escape.
    EXPECT_EQ(column(FileTable::Result),
        (Names { "\x95\x5C"
                 "01.jpg",
            "\x95\x5C"
            "02.tar.gz" }));
    EXPECT_EQ(filesIn(),
        (Names { "\x95\x5C"
                 "01.jpg",
            "\x95\x5C"
            "02.tar.gz" }));
}

} // namespace
