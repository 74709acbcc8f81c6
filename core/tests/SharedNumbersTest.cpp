/*
 * Checks that files of one shot, meaning files in one folder with the same name before the first
 * dot, can share a number. The first test reads the steps straight from a table of paths; the
 * others take real files through loading, an optional sort, converting and undoing.
 * hooks.shareStems is the switch and has to be set before the conversion. Converting and undoing
 * each ask for a yes, so the scripted answers are filled again before each of them.
 */
#include "core/SharedNumbers.h"
#include "core/Marks.h"
#include "core/PathParts.h"
#include "core/Sorting.h"
#include "core/Undo.h"
#include "core/tests/CommandTest.h"

#include <gtest/gtest.h>

#include <sys/time.h>

namespace {

using core::FileTable;
using coretest::Names;
using coretest::TableOfPaths;

TEST(SharedStemSteps, FilesOfOneShotShareTheStepOfTheFirst)
{
    const struct {
        const char* label;
        Names paths;
        // Entry i belongs to row i + 1. A new stem takes the next unused step and a known one gets
        // its old step back, so A, B, A, C gives 0, 1, 0, 2. Names that begin with a dot take a
        // new step each time, even when two rows are equal.
        std::vector<uint32_t> steps;
    } cases[] = {
        { "one shot, three files, then the next",
            { "/p/IMG_0001.CR2", "/p/IMG_0001.JPG", "/p/IMG_0001.CR2.xmp", "/p/IMG_0002.JPG" },
            { 0, 0, 0, 1 } },
        { "members apart still share", { "/p/A.CR2", "/p/B.JPG", "/p/A.JPG", "/p/C.JPG" }, { 0, 1, 0, 2 } },
        { "another folder is another shot", { "/p/A.JPG", "/q/A.JPG", "/p/A.CR2" }, { 0, 1, 0 } },
        { "a name without extension is its own stem", { "/p/README", "/p/README.txt", "/p/READ.ME" },
            { 0, 0, 1 } },
        { "names that begin with a dot stand alone", { "/p/.a", "/p/.a", "/p/x.a" }, { 0, 1, 2 } },
        { "letter case counts", { "/p/img.jpg", "/p/IMG.CR2" }, { 0, 1 } },
        { "a stem is the whole part before the dot", { "/p/A1.JPG", "/p/A.JPG", "/p/A1.CR2" }, { 0, 1, 0 } },
        { "the empty list", { "" }, { 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const FileTable table = TableOfPaths(c.paths);
        const core::NumberSteps steps = core::SharedStemSteps(table);
        std::vector<uint32_t> got;
        for (int r = 1; r < table.rowCount(); ++r)
            got.push_back(steps.of(r));
        EXPECT_EQ(got, c.steps);
        // With the option off the same table gives plain steps, where each row has its own number.
        EXPECT_TRUE(core::NumberingSteps(table, false).isPlain());
    }
}

class SharedNumbersTest : public coretest::CommandTest {
protected:
    // Sets a file's last-write time to the given second of one day.
    void setWriteTime(const std::string& name, int second)
    {
        // utimes takes the access time first and the last-write time second; both are set alike.
        // The base is 2024-05-01 08:00:00 UTC.
        const timeval times[2] = { { 1714550400 + second, 0 }, { 1714550400 + second, 0 } };
        ASSERT_EQ(::utimes((dir / name).c_str(), times), 0);
    }

    void convert(const std::string& fixed = "旅")
    {
        coretest::Panel panel(fixed, "1", "3");
        dialogs.answers = { true };
        core::Convert(list(), panel);
    }
};

TEST_F(SharedNumbersTest, AShotTakesOneNumberOnlyWhileTheOptionIsOn)
{
    const Names files { "IMG_0001.CR2", "IMG_0001.JPG", "IMG_0001.CR2.xmp", "IMG_0002.JPG" };
    load(files);
    convert();
    EXPECT_EQ(column(FileTable::Result), (Names { "旅001.CR2", "旅002.JPG", "旅003.CR2.xmp", "旅004.JPG" }))
        << "off: every row its own number";

    // The undo brings back the loaded names and empties the results, so that the second run starts
    // from the same list as the first.
    dialogs.answers = { true };
    core::UndoAll(list());
    hooks.shareStems = true;
    convert();
    // back() is the question of the second conversion, as the undo asked one in between; its
    // sample is the new name of row 1.
    EXPECT_EQ(dialogs.asked.back().text, "旅001.CR2 の様に変換します。\nよろしいですか？");
    EXPECT_EQ(column(FileTable::Result), (Names { "旅001.CR2", "旅001.JPG", "旅001.CR2.xmp", "旅002.JPG" }));
    // Each file contains its loaded name, so this shows which file went where, which the Result
    // column alone cannot prove.
    EXPECT_EQ(contentsIn(),
        (Names { "旅001.CR2: IMG_0001.CR2", "旅001.CR2.xmp: IMG_0001.CR2.xmp", "旅001.JPG: IMG_0001.JPG",
            "旅002.JPG: IMG_0002.JPG" }));

    dialogs.answers = { true };
    core::UndoAll(list());
    EXPECT_EQ(column(FileTable::Result), (Names { "", "", "", "" }));
    EXPECT_EQ(filesIn(), (Names { "IMG_0001.CR2", "IMG_0001.CR2.xmp", "IMG_0001.JPG", "IMG_0002.JPG" }));
}

TEST_F(SharedNumbersTest, AShotSplitByASortKeepsTheNumberOfItsFirstFile)
{
    load({ "B.JPG", "A.JPG", "A.CR2", "C.JPG" });
    // The times are set after load(), so the date keys read while loading are out of date until a
    // sort reads them again.
    setWriteTime("A.CR2", 10);
    setWriteTime("B.JPG", 20);
    setWriteTime("A.JPG", 30); // the camera wrote the JPEG last
    setWriteTime("C.JPG", 40);
    core::SortByName(list()); // reads the times into the date keys
    core::SortByDate(list());
    // ASSERT, because the numbers expected below hold only for this order.
    ASSERT_EQ(column(FileTable::Name), (Names { "A.CR2", "B.JPG", "A.JPG", "C.JPG" }));
    hooks.shareStems = true;
    convert("P");
    // The stems run A, B, A, C, so the steps are 0, 1, 0, 2: A.JPG goes back to 001 although B.JPG
    // stands between, and C.JPG gets 003 rather than 004.
    EXPECT_EQ(column(FileTable::Result), (Names { "P001.CR2", "P002.JPG", "P001.JPG", "P003.JPG" }));
}

TEST_F(SharedNumbersTest, OneFailedFileOfAShotLeavesTheOthersAndTheNumbersAfter)
{
    load({ "IMG_0001.CR2", "IMG_0001.JPG", "IMG_0001.CR2.xmp", "IMG_0002.JPG" });
    dir.write("旅001.JPG", "someone else's"); // not listed: the JPEG cannot take the name
    hooks.shareStems = true;
    convert();
    // The failed JPEG does not give up its number or shift the others: the next shot still gets
    // 002.
    EXPECT_EQ(column(FileTable::Result),
        (Names { "旅001.CR2", std::string(core::ConversionErrorMark), "旅001.CR2.xmp", "旅002.JPG" }));
    EXPECT_EQ(contentsIn(),
        (Names { "IMG_0001.JPG: IMG_0001.JPG", "旅001.CR2: IMG_0001.CR2", "旅001.CR2.xmp: IMG_0001.CR2.xmp",
            "旅001.JPG: someone else's", "旅002.JPG: IMG_0002.JPG" }));

    // The JPEG never moved, so its undo finds it where it was loaded.
    dialogs.answers = { true };
    core::UndoAll(list());
    EXPECT_EQ(column(FileTable::Result), (Names { "", "", "", "" }));
    // The stranger's 旅001.JPG must survive the undo: it has the name planned for the JPEG but was
    // never this list's file.
    EXPECT_EQ(contentsIn(),
        (Names { "IMG_0001.CR2: IMG_0001.CR2", "IMG_0001.CR2.xmp: IMG_0001.CR2.xmp",
            "IMG_0001.JPG: IMG_0001.JPG", "IMG_0002.JPG: IMG_0002.JPG", "旅001.JPG: someone else's" }));
}

} // namespace
