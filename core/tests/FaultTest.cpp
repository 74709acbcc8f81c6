// The renaming commands when the disk does not match the table: files that
// changed after loading, names that appear during a conversion, folders that
// refuse changes and destinations that vanish. In every case no file is lost
// and each row's column 2 tells where its file is, or that it failed.
#include "core/Marks.h"
#include "core/Undo.h"
#include "core/tests/CommandTest.h"
#include "tests/support/Unprivileged.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using core::FileTable;
using coretest::Names;

const std::string Conversion(core::ConversionErrorMark);
const std::string UndoError(core::UndoErrorMark);
const std::string MoveError(core::MoveErrorMark);

// Creates a file from inside the conversion: when the question on row 1 is
// asked, every new name is settled and no file has been renamed yet.
class IntrudingDialogs : public coretest::ScriptedDialogs {
public:
    std::function<void()> beforeAnswer;
    bool confirm(const std::string& text, const std::string& caption) override
    {
        if (beforeAnswer)
            beforeAnswer();
        return ScriptedDialogs::confirm(text, caption);
    }
};

class FaultTest : public coretest::CommandTest {
protected:
    coretest::Panel panel { "P", "1", "3" };
    coretest::Directories destinations;

    void convert()
    {
        dialogs.answers = { true };
        core::Convert(list(), panel);
    }
    void undo()
    {
        dialogs.answers = { true };
        core::UndoAll(list());
    }
    void press(char key)
    {
        hooks.darkSide = true;
        core::MoveByKey(list(), destinations, key);
    }
    // Writes the files into `folder` (each holding its own name) and loads them.
    void loadInto(const testsupport::TempDir& folder, const Names& names)
    {
        Names paths;
        for (const std::string& name : names)
            paths.push_back(folder.write(name, name));
        core::LoadCommandLine(table, hooks, noProgress, paths);
    }
};

TEST_F(FaultTest, ListedFilesThatChangedAfterLoadingFailAloneAndLoseNothing)
{
    load({ "a.jpg", "b.jpg", "c.jpg", "d.jpg" });
    ASSERT_EQ(::unlink((dir / "a.jpg").c_str()), 0);
    ASSERT_EQ(::rename((dir / "b.jpg").c_str(), (dir / "elsewhere.jpg").c_str()), 0);
    // c.jpg becomes a folder of that name: the entry at the row's path is
    // renamed, whatever it is, and the row says so.
    ASSERT_EQ(::unlink((dir / "c.jpg").c_str()), 0);
    ASSERT_EQ(::mkdir((dir / "c.jpg").c_str(), 0755), 0);
    dir.write("c.jpg/inner.txt", "inner");

    convert();
    EXPECT_EQ(column(FileTable::Result), (Names { Conversion, Conversion, "P003.jpg", "P004.jpg" }));
    EXPECT_EQ(filesIn(), (Names { "P003.jpg", "P004.jpg", "elsewhere.jpg" }));
    EXPECT_EQ(contentsIn(), (Names { "P004.jpg: d.jpg", "elsewhere.jpg: b.jpg" }));
    EXPECT_EQ(testsupport::readFile(dir / "P003.jpg/inner.txt"), "inner");

    undo();
    EXPECT_EQ(column(FileTable::Result), (Names { UndoError, UndoError, "", "" }));
    EXPECT_EQ(contentsIn(), (Names { "d.jpg: d.jpg", "elsewhere.jpg: b.jpg" }));
    EXPECT_EQ(testsupport::readFile(dir / "c.jpg/inner.txt"), "inner");
}

TEST_F(FaultTest, NameThatAppearsDuringTheConversionFailsThatRowOnly)
{
    load({ "a.jpg", "b.jpg", "c.jpg" });
    IntrudingDialogs intruding;
    intruding.answers = { true };
    intruding.beforeAnswer = [this] { dir.write("P002.jpg", "intruder"); };
    core::Convert({ table, state, hooks, hooks, intruding, noProgress, noJournal }, panel);

    EXPECT_EQ(column(FileTable::Result), (Names { "P001.jpg", Conversion, "P003.jpg" }));
    EXPECT_EQ(
        contentsIn(), (Names { "P001.jpg: a.jpg", "P002.jpg: intruder", "P003.jpg: c.jpg", "b.jpg: b.jpg" }));

    undo();
    // Row 2 never moved: its file is at its loaded path, which is all the undo asks.
    EXPECT_EQ(column(FileTable::Result), (Names { "", "", "" }));
    EXPECT_EQ(contentsIn(), (Names { "P002.jpg: intruder", "a.jpg: a.jpg", "b.jpg: b.jpg", "c.jpg: c.jpg" }));
}

TEST_F(FaultTest, NumberingThatWrapsOntoANameOfTheSameRunFailsThatRow)
{
    // One digit: row 11 gets the number 11, shown as 1, the name row 1 took.
    Names names;
    for (char c = 'a'; c <= 'k'; ++c)
        names.push_back(std::string(1, c) + ".jpg");
    load(names);
    panel.digits = "1";
    convert();

    const Names results = column(FileTable::Result);
    EXPECT_EQ(results[0], "P1.jpg");
    EXPECT_EQ(results[9], "P0.jpg");
    EXPECT_EQ(results[10], Conversion);
    EXPECT_EQ(testsupport::readFile(dir / "P1.jpg"), "a.jpg");
    EXPECT_EQ(testsupport::readFile(dir / "k.jpg"), "k.jpg");
    EXPECT_EQ(filesIn().size(), 11u);

    undo();
    EXPECT_EQ(column(FileTable::Result)[10], "") << "the file that kept its name is where it was loaded";
    Names restored;
    for (const std::string& name : names)
        restored.push_back(name + ": " + name);
    EXPECT_EQ(contentsIn(), restored);
}

TEST_F(FaultTest, UndoAfterRenamedFilesWereMovedAwayByHand)
{
    load({ "a.jpg", "b.jpg", "c.jpg", "d.jpg" });
    convert();
    ASSERT_EQ(column(FileTable::Result), (Names { "P001.jpg", "P002.jpg", "P003.jpg", "P004.jpg" }));
    testsupport::TempDir sub(dir.path());
    ASSERT_EQ(::rename((dir / "P002.jpg").c_str(), (sub / "P002.jpg").c_str()), 0);
    ASSERT_EQ(::rename((dir / "P003.jpg").c_str(), (dir / "kept.jpg").c_str()), 0);

    undo();
    EXPECT_EQ(column(FileTable::Result), (Names { "", UndoError, UndoError, "" }));
    EXPECT_EQ(contentsIn(), (Names { "a.jpg: a.jpg", "d.jpg: d.jpg", "kept.jpg: c.jpg" }));
    EXPECT_EQ(contentsIn(sub.path()), (Names { "P002.jpg: b.jpg" }));
}

TEST_F(FaultTest, CrossDeviceDestinationThatDisappears)
{
    if (!coretest::OnAnotherDevice(dir.path(), "/dev/shm"))
        GTEST_SKIP() << "/dev/shm is not another device here";
    testsupport::TempDir far("/dev/shm");
    ASSERT_EQ(::mkdir((far / "in").c_str(), 0755), 0);
    destinations.dirs[9] = far / "in/";
    load({ "a.jpg", "b.jpg", "c.jpg" });

    press('9');
    ASSERT_EQ(column(FileTable::Result)[0], far / "in/a.jpg");
    // The destination goes away with the moved file in it...
    ASSERT_EQ(::rename((far / "in").c_str(), (far / "gone").c_str()), 0);
    press('9');
    // ...or is replaced by a file of its name.
    far.write("in", "not a folder");
    press('9');
    EXPECT_EQ(column(FileTable::Result), (Names { far / "in/a.jpg", MoveError, MoveError }));
    EXPECT_EQ(contentsIn(), (Names { "b.jpg: b.jpg", "c.jpg: c.jpg" }));
    EXPECT_EQ(contentsIn(far / "gone"), (Names { "a.jpg: a.jpg" }));
    EXPECT_EQ(filesIn(far.path()), (Names { "gone", "in" }));

    undo();
    // The two failed moves left their files at home: those rows are restored in place.
    EXPECT_EQ(column(FileTable::Result), (Names { UndoError, "", "" }));
    EXPECT_EQ(contentsIn(), (Names { "b.jpg: b.jpg", "c.jpg: c.jpg" }));
    EXPECT_EQ(contentsIn(far / "gone"), (Names { "a.jpg: a.jpg" }));
}

TEST_F(FaultTest, FoldersThatRefuseChangesLeaveEveryFileInPlace)
{
    const int outcome = testsupport::RunUnprivileged([this] {
        // The folders belong to the unprivileged user; /tmp lets anyone make one.
        testsupport::TempDir first("/tmp"), second("/tmp"), third("/tmp"), shelf("/tmp");
        destinations.dirs[1] = shelf.path() + "/";
        const auto readOnly
            = [](const testsupport::TempDir& folder) { ::chmod(folder.path().c_str(), 0555); };

        // A conversion in a folder that refuses renames.
        loadInto(first, { "a.jpg", "b.jpg" });
        readOnly(first);
        convert();
        EXPECT_EQ(column(FileTable::Result), (Names { Conversion, Conversion }));
        EXPECT_EQ(contentsIn(first.path()), (Names { "a.jpg: a.jpg", "b.jpg: b.jpg" }));

        // An undo in a folder that has become read-only since the conversion.
        loadInto(second, { "a.jpg", "b.jpg" });
        convert();
        readOnly(second);
        undo();
        EXPECT_EQ(column(FileTable::Result), (Names { UndoError, UndoError }));
        EXPECT_EQ(contentsIn(second.path()), (Names { "P001.jpg: a.jpg", "P002.jpg: b.jpg" }));

        // DarkSide moves into a read-only destination and out of a read-only folder.
        loadInto(third, { "a.jpg", "b.jpg" });
        table.setCurrentRow(1);
        readOnly(shelf);
        press('1');
        ::chmod(shelf.path().c_str(), 0755);
        readOnly(third);
        press('1');
        EXPECT_EQ(column(FileTable::Result), (Names { MoveError, MoveError }));
        EXPECT_EQ(contentsIn(third.path()), (Names { "a.jpg: a.jpg", "b.jpg: b.jpg" }));
        EXPECT_EQ(filesIn(shelf.path()), Names {});

        // Across devices the copy reaches the destination before the source
        // is found undeletable: the copy goes again and one file remains.
        if (coretest::OnAnotherDevice("/tmp", "/dev/shm")) {
            testsupport::TempDir far("/dev/shm");
            destinations.dirs[2] = far.path() + "/";
            table.setCurrentRow(1);
            press('-'); // back to the loaded path, so the next key moves the file again
            table.setCurrentRow(1);
            press('2');
            EXPECT_EQ(column(FileTable::Result)[0], MoveError);
            EXPECT_EQ(contentsIn(third.path()), (Names { "a.jpg: a.jpg", "b.jpg: b.jpg" }));
            EXPECT_EQ(filesIn(far.path()), Names {});
        }
    });
    if (outcome == 77)
        GTEST_SKIP() << "cannot act as an unprivileged user here";
    EXPECT_EQ(outcome, 0) << "see the child's failures above";
}

} // namespace
