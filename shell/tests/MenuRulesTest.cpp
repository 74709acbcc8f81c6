// The menus' rules over the states a list goes through, each state reached
// by the real commands on real files.
#include "shell/MenuRules.h"

#include "core/Marks.h"
#include "core/RowEditing.h"
#include "core/Undo.h"
#include "core/tests/CommandTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

using core::FileTable;

// Brings lists into different states and checks what MenuStateFor answers for each. The fixture's
// helpers run the core commands on files in folder, and a table of cases pairs a lambda that
// reaches a state with the rowCommands expected there. The loop renews folder, table and hooks
// before it calls the lambda, so the helpers work only once folder is set. The check marks are
// tested apart, without files.
class MenuRulesTest : public coretest::CommandTest {
protected:
    // Each case works in a folder of its own, below the test's.
    std::unique_ptr<testsupport::TempDir> folder;

    void loadFiles(const std::vector<std::string>& names)
    {
        std::vector<std::string> paths;
        for (const std::string& name : names)
            paths.push_back(folder->write(name, name));
        core::LoadCommandLine(table, hooks, noProgress, paths);
    }
    // DarkSide on, with the digit 1 leading to a new folder; moves the current row.
    void moveByOne()
    {
        coretest::Directories to;
        to.dirs[1] = *folder / "one";
        std::filesystem::create_directory(to.dirs[1]);
        hooks.darkSide = true;
        core::MoveByKey(list(), to, '1');
    }
    void convert(const std::string& fixed)
    {
        // Fixed part, first number and digit count: with "Q" the second row is to become Q002.jpg.
        coretest::Panel panel(fixed, "1", "3");
        // The answer has to be in place before Convert runs and asks.
        dialogs.answers = { true };
        core::Convert(list(), panel);
    }
};

TEST_F(MenuRulesTest, RowCommandsNeedAFileInTheCurrentRowAndAnUnconvertedList)
{
    const struct {
        const char* name;
        std::function<void()> reach;
        bool rowCommands;
    } cases[] = {
        { "at start, one blank row",
            [this] {
                // The count includes row 0, so two rows leave one data row, number 1.
                table.setRowCount(2);
                table.blankRow(1);
            },
            false },
        { "files loaded",
            [this] {
                loadFiles({ "a.jpg", "b.jpg" });
            },
            true },
        { "the current row is the last of several",
            [this] {
                loadFiles({ "a.jpg", "b.jpg" });
                table.setCurrentRow(2);
            },
            true },
        { "the only row deleted",
            [this] {
                loadFiles({ "a.jpg" });
                core::DeleteCurrentRow(list());
            },
            false },
        { "converted",
            [this] {
                loadFiles({ "a.jpg", "b.jpg" });
                convert("P");
            },
            false },
        { "converted, the current row failed",
            [this] {
                loadFiles({ "a.jpg", "b.jpg" });
                // Occupies the name that row 2 is about to get, which makes that row fail.
                folder->write("Q002.jpg", "in the way");
                convert("Q");
                table.setCurrentRow(2);
                // An ASSERT in a lambda leaves only the lambda; the loop's own check still runs
                // afterwards.
                ASSERT_EQ(table.cell(FileTable::Result, 2), core::ConversionErrorMark);
            },
            false },
        { "converted and undone",
            [this] {
                loadFiles({ "a.jpg", "b.jpg" });
                convert("P");
                // The first answer was meant for Convert; UndoAll gets one of its own.
                dialogs.answers = { true };
                core::UndoAll(list());
            },
            true },
        { "DarkSide moved the second row's file",
            [this] {
                loadFiles({ "a.jpg", "b.jpg", "c.jpg" });
                table.setCurrentRow(2);
                moveByOne();
                ASSERT_FALSE(table.cell(FileTable::Result, 2).empty());
            },
            true },
        { "DarkSide moved the first row's file",
            [this] {
                loadFiles({ "a.jpg", "b.jpg" });
                // The current row is now 2 and its file is still in place, yet the commands go
                // off. In the case above a later row's file was moved and they stay on.
                moveByOne();
            },
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases convert to the same P names, so files left by one would be in the way of the
        // other.
        folder = std::make_unique<testsupport::TempDir>(dir.path());
        table = FileTable();
        // Drops the DarkSide mode that moveByOne leaves switched on.
        hooks = coretest::RecordingHooks {};
        c.reach();
        EXPECT_EQ(shell::MenuStateFor(table, hooks).rowCommands, c.rowCommands);
    }
}

TEST(MenuRules, EachCheckMarkFollowsItsOwnSwitch)
{
    core::FileTable table;
    const struct {
        const char* name;
        bool preview, darkSide, plan, shareStems;
    } cases[] = {
        { "all off", false, false, false, false },
        { "the preview", true, false, false, false },
        { "DarkSide", false, true, false, false },
        { "the planned names", false, false, true, false },
        { "shared numbers", false, false, false, true },
        { "all on", true, true, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        coretest::RecordingHooks modes;
        modes.preview = c.preview;
        modes.darkSide = c.darkSide;
        modes.planned = c.plan;
        modes.shareStems = c.shareStems;
        // The leading false is rowCommands: the table here has no files loaded.
        const shell::MenuState expected { false, c.preview, c.darkSide, c.plan, c.shareStems };
        EXPECT_EQ(shell::MenuStateFor(table, modes), expected);
    }
}

} // namespace
