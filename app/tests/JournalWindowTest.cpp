// The journal as the main window offers it: the question at the start about
// a batch a killed program left, the File menu item that reopens the last
// batch, and the marks that say why a file failed.
#include "app/tests/MainWindowFixture.h"

#include "core/Journal.h"

#include <QAction>
#include <QBrush>
#include <QLineEdit>
#include <QMenu>

#include <sys/stat.h>

namespace {

using core::FileTable;
using Names = std::vector<std::string>;

class JournalWindowTest : public apptest::MainWindowTest {
protected:
    // Queues the yes before the click, because the question is asked and answered while click() is
    // still running. Only the prefix is set, so the names come from the default start number and
    // three digits: P001, P002.
    void convertAll()
    {
        form->Edit1->setText("P");
        dialogs.answers = { true };
        form->Button2->click();
    }
    // Takes a table row, which counts the heading row, and turns it into a model row: 2 reads
    // model row 1.
    QVariant resultData(int tableRow, int role)
    {
        return form->model().data(form->model().index(tableRow - 1, FileTable::Result), role);
    }
};

TEST_F(JournalWindowTest, TheStartAsksFirstAboutABatchCutShort)
{
    for (const bool answer : { true, false }) {
        SCOPED_TRACE(answer ? "yes" : "no");
        // A program renamed a.jpg to P001.jpg and was killed before b.jpg.
        std::vector<std::string> paths = files({ "a.jpg", "b.jpg" });
        std::vector<core::PlannedRename> plan;
        for (const std::string& path : paths) {
            struct stat st { };
            ::lstat(path.c_str(), &st);
            // The target number comes from the size before the push, so a.jpg gets P001.jpg and
            // b.jpg gets P002.jpg. The device and inode numbers are read while the file has its
            // old name; a rename within a folder keeps them.
            plan.push_back({ path, dir / ("P00" + std::to_string(plan.size() + 1) + ".jpg"),
                { uint64_t(st.st_dev), uint64_t(st.st_ino) } });
        }
        {
            // The journal lies in the folder that start() gives the window for its settings, so
            // the next window finds it there. The scope ends with the batch begun and never
            // finished.
            core::Journal killed({ settingsDir.path() });
            killed.begin(plan);
        } // its lock goes with the program
        // Only the first planned rename is carried out, so the question must speak of one file
        // though the plan holds two.
        ASSERT_EQ(::rename(plan[0].from.c_str(), plan[0].to.c_str()), 0);

        dialogs.asked.clear();
        // The answer has to be queued before start(), since the question comes up while the window
        // is being shown.
        dialogs.answers = { answer };
        start();
        ASSERT_FALSE(dialogs.asked.empty());
        // What a yes touches: the one file renamed, in the test's folder.
        EXPECT_EQ(dialogs.asked[0].text,
            "前回の変換が途中で終わっています。\n元のファイル名に戻しますか？\n（1件のファイル、先頭は " + dir.path()
                + "/）");
        EXPECT_EQ(dialogs.asked.size(), 1u);
        if (answer) {
            // A yes lists both files of the plan, including b.jpg, which was never renamed.
            EXPECT_EQ(column(FileTable::Name), (Names { "a.jpg", "b.jpg" }));
            EXPECT_EQ(column(FileTable::Result), (Names { "", "" }));
            EXPECT_EQ(panel(1), "2ﾌｧｲﾙ");
            EXPECT_TRUE(testsupport::exists(dir / "a.jpg"));
        } else {
            // A no leaves the one blank row of an empty table, hence a single empty name.
            EXPECT_EQ(column(FileTable::Name), (Names { "" }));
            EXPECT_TRUE(testsupport::exists(dir / "P001.jpg"));
            ::unlink((dir / "P001.jpg").c_str());
        }
        ::unlink((dir / "a.jpg").c_str());
        ::unlink((dir / "b.jpg").c_str());
        // Either answer must settle the batch for good, so a second start on the same settings
        // folder has nothing to ask.
        stop();
        dialogs.asked.clear();
        start();
        EXPECT_TRUE(dialogs.asked.empty()) << "no second question";
    }
}

TEST_F(JournalWindowTest, ConvertCloseReopenRegret)
{
    start(files({ "a.jpg", "b.jpg" }));
    convertAll();
    ASSERT_EQ(column(FileTable::Result), (Names { "P001.jpg", "P002.jpg" }));
    stop();

    start();
    EXPECT_EQ(form->K1->actions().indexOf(form->KO1), 1) << "beside 選択(&S)";
    // The new window has an empty table; the results can only come from the journal the first
    // window left. The undo below then works on these restored rows.
    form->KO1->trigger();
    EXPECT_EQ(column(FileTable::Result), (Names { "P001.jpg", "P002.jpg" }));
    EXPECT_EQ(panel(1), "2ﾌｧｲﾙ");
    dialogs.answers = { true };
    form->KU1->trigger();
    EXPECT_EQ(column(FileTable::Result), (Names { "", "" }));
    EXPECT_TRUE(testsupport::exists(dir / "a.jpg"));
    EXPECT_TRUE(testsupport::exists(dir / "b.jpg"));
}

TEST_F(JournalWindowTest, MarksStandOutAndSayWhy)
{
    // Occupies the name b.jpg would get, so row 2 fails while row 1 is still renamed.
    dir.write("P002.jpg", "resident");
    start(files({ "a.jpg", "b.jpg" }));
    convertAll();
    ASSERT_EQ(column(FileTable::Result), (Names { "P001.jpg", "変換エラー" }));
    EXPECT_EQ(resultData(2, Qt::ToolTipRole).toString(), "同じ名前のファイルがあります。");
    EXPECT_TRUE(resultData(2, Qt::ForegroundRole).canConvert<QBrush>());
    EXPECT_TRUE(resultData(2, Qt::BackgroundRole).canConvert<QBrush>());
    for (const int role : { int(Qt::ToolTipRole), int(Qt::ForegroundRole), int(Qt::BackgroundRole) })
        EXPECT_FALSE(resultData(1, role).isValid()) << "a new name looks as it always did";

    ::unlink((dir / "P001.jpg").c_str()); // the renamed file goes away
    dialogs.answers = { true };
    form->KU1->trigger();
    // The undo marks the row it could not put back and blanks row 2, whose file had kept its old
    // name.
    ASSERT_EQ(column(FileTable::Result), (Names { "UNDOエラー", "" }));
    EXPECT_EQ(resultData(1, Qt::ToolTipRole).toString(), "ファイルが見つかりません。");
}

} // namespace
