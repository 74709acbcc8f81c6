// The Edit menu's option that gives the files of one shot one number, as
// the planned names, the conversion and the settings file see it.
#include "MainWindowFixture.h"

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
    std::string settings() { return testsupport::readFile(settingsDir / "Renumbra.ini"); }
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

TEST_F(SameNumberTest, IsOffByDefaultAndRememberedInASectionOfItsOwn)
{
    start();
    EXPECT_FALSE(form->SameNumber1->isChecked());
    EXPECT_TRUE(form->SameNumber1->isCheckable());
    form->close();
    EXPECT_EQ(settings().find("SAME NUMBER"), std::string::npos) << "never on: the file stays as it was";

    start();
    form->SameNumber1->trigger();
    form->close();
    EXPECT_NE(settings().find("[SAME NUMBER]\nSHARE=1"), std::string::npos);
    start();
    EXPECT_TRUE(form->SameNumber1->isChecked());
    EXPECT_TRUE(form->hooks().stemsShareNumbers());

    form->SameNumber1->trigger();
    form->close();
    EXPECT_NE(settings().find("[SAME NUMBER]\nSHARE=0"), std::string::npos);
    start();
    EXPECT_FALSE(form->SameNumber1->isChecked());
}

} // namespace
