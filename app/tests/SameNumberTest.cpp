// The Edit menu's option that gives the files of one shot one number, as
// the planned names, the conversion and the settings file see it.
#include "app/tests/MainWindowFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

namespace {

using core::FileTable;

class SameNumberTest : public apptest::MainWindowTest {
protected:
    QString planned(int tableRow)
    {
        return form->model().data(form->model().index(tableRow - 1, FileTable::Result)).toString();
    }
};

TEST_F(SameNumberTest, PlannedNamesAndTheConversionFollowTheOption)
{
    start(files({ "IMG_0001.CR2", "IMG_0002.JPG", "IMG_0001.JPG" }));
    form->Edit1->setText("旅");
    form->findChild<QAction*>("PlanView1")->trigger();
    EXPECT_EQ(planned(3), "旅003.JPG");

    form->SameNumber1->trigger();
    EXPECT_EQ(planned(1), "旅001.CR2");
    EXPECT_EQ(planned(2), "旅002.JPG");
    EXPECT_EQ(planned(3), "旅001.JPG");

    // A row dragged to the top starts the numbering, and its shot with it.
    form->SG1RowMoved(2, 1);
    EXPECT_EQ(planned(1), "旅001.JPG");
    EXPECT_EQ(planned(2), "旅002.CR2");
    EXPECT_EQ(planned(3), "旅002.JPG");

    dialogs.answers = { true };
    form->Button2->click();
    EXPECT_EQ(
        column(FileTable::Result), (std::vector<std::string> { "旅001.JPG", "旅002.CR2", "旅002.JPG" }));
    EXPECT_TRUE(testsupport::exists(dir / "旅002.CR2"));
}

} // namespace
