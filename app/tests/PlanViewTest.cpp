/*
 * Drives the main window through planned names, conversions and long loads, and checks what it
 * shows before any file is renamed. The tests fill the three edit fields, switch the plan on
 * through its menu item and read column 2 from the model, while the table's own cells tell whether
 * a conversion has really taken place. Questions are answered from a list that must be filled
 * before the call that asks. The later tests shorten the progress runner's delay to bring up its
 * dialog and cancel from inside its signal.
 */
#include "app/PlannedNames.h"
#include "app/ProgressRunner.h"
#include "app/tests/MainWindowFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QProgressDialog>

#include <filesystem>
#include <functional>

namespace {

using core::FileTable;

class PlanViewTest : public apptest::MainWindowTest {
protected:
    // Asks the model, which may put a planned name where the table's cell is blank; cell() reads
    // the table itself. Table rows start at 1 below the heading and model rows at 0, so table row
    // 1 is model row 0.
    QVariant shown(int tableRow, int role = Qt::DisplayRole)
    {
        return form->model().data(form->model().index(tableRow - 1, FileTable::Result), role);
    }
    // Looked up by object name at each call, so it always belongs to the current form. It is null
    // if no action has that name.
    QAction* item() { return form->findChild<QAction*>("PlanView1"); }
    // Sets the fields one after another, so with the plan on, the model passes through mixtures of
    // old and new values before the last one is in.
    void fields(const char* fixed, const char* start, const char* digits)
    {
        form->Edit1->setText(QString::fromUtf8(fixed));
        form->Edit2->setText(QString::fromUtf8(start));
        form->Edit3->setText(QString::fromUtf8(digits));
    }
};

// Each planned name in column 2 while the cells stay blank, failures in
// their own colour with the reason as the tooltip.
TEST_F(PlanViewTest, ShowsThePlannedNamesAndTheRenamesThatWillFail)
{
    // Numbers keep only their last digits: from 9 with one digit come 9, 10 and 11, shown as 9, 0
    // and 1. With no digits every row becomes P.jpg and clashes with row 1. In the K case row 1
    // cannot become K01.txt and stays K02.txt, which is just the name row 2 wants.
    const struct {
        const char* label;
        std::vector<std::string> listed;
        std::vector<std::string> others;
        const char* fixed;
        const char* start;
        const char* digits;
        std::vector<QString> names;
        std::vector<QString> reasons; // empty for a rename that will work
    } cases[] = {
        { "a name taken outside the list", { "a.jpg", "b.jpg" }, { "IMG002.jpg" }, "IMG", "1", "3",
            { "IMG001.jpg", "IMG002.jpg" }, { "", "同じ名前のファイルがあります" } },
        { "digits wrapping around", { "a.jpg", "b.jpg", "c.jpg" }, {}, "P", "9", "1",
            { "P9.jpg", "P0.jpg", "P1.jpg" }, { "", "", "" } },
        { "digits wrapping onto an earlier name", { "a.jpg", "b.jpg", "c.jpg" }, {}, "P", "", "0",
            { "P.jpg", "P.jpg", "P.jpg" }, { "", "1行目と同じ名前になります", "1行目と同じ名前になります" } },
        { "a name a later row still has", { "x.jpg", "Q01.jpg" }, {}, "Q", "1", "2", { "Q01.jpg", "Q02.jpg" },
            { "2行目のファイルがこの名前です", "" } },
        { "a separator in the fixed string", { "a.jpg" }, {}, "sub/", "1", "3", { "sub/001.jpg" },
            { "ファイル名に使えません" } },
        { "a failed row above keeps the name", { "K02.txt", "a.txt" }, { "K01.txt" }, "K", "1", "2",
            { "K01.txt", "K02.txt" },
            { "同じ名前のファイルがあります", "1行目のファイルがこの名前のまま残ります" } },
        { "an empty new name", { "README", "b.txt" }, {}, "", "1", "0", { "（空の名前）", ".txt" },
            { "ファイル名に使えません", "" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case starts from an empty folder, because a file left by an earlier one could take
        // a planned name and add a failure of its own.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        const std::vector<std::string> paths = files(c.listed);
        // These exist on disk but are not put on the list, so their names can only clash from
        // outside.
        files(c.others);
        start(paths);
        fields(c.fixed, c.start, c.digits);
        item()->trigger();
        for (size_t i = 0; i < c.names.size(); ++i) {
            const int r = static_cast<int>(i) + 1;
            SCOPED_TRACE(r);
            EXPECT_EQ(shown(r).toString(), c.names[i]);
            EXPECT_EQ(shown(r, Qt::ToolTipRole).toString(), c.reasons[i]);
            // Grey is the colour of a name that will work. The comparison goes both ways: a row
            // with a reason must not be grey, and a row without one must be.
            EXPECT_EQ(shown(r, Qt::ForegroundRole).value<QColor>() == QColor(128, 128, 128),
                c.reasons[i].isEmpty());
            // The plan exists only in what the model shows. If it were written to the cells, the
            // table would count as converted.
            EXPECT_EQ(cell(FileTable::Result, r), "");
        }
        EXPECT_FALSE(table().isConverted());
    }
}

TEST_F(PlanViewTest, FollowsTheFieldsAndGivesWayToTheConversion)
{
    start(files({ "a.jpg", "b.jpg" }));
    fields("P", "1", "2");
    EXPECT_EQ(shown(1).toString(), ""); // off
    item()->trigger();
    EXPECT_EQ(shown(2).toString(), "P02.jpg");
    // Changing one field is enough to renumber the plan: from 41, the second row gets 42.
    form->Edit2->setText("41");
    EXPECT_EQ(shown(2).toString(), "P42.jpg");
    form->Edit1->setText("R");
    form->Edit3->setText("3");
    EXPECT_EQ(shown(2).toString(), "R042.jpg");
    form->Edit3->setText("x");
    EXPECT_EQ(shown(2).toString(), ""); // the conversion would stop on it

    // Once converted, column 2 shows the table's own cells.
    form->Edit3->setText("3");
    dialogs.answers = { true };
    form->Button2Click();
    EXPECT_EQ(column(FileTable::Result), (std::vector<std::string> { "R041.jpg", "R042.jpg" }));
    EXPECT_EQ(shown(2).toString(), "R042.jpg");
    // No colour of its own means that the cell is drawn as ordinary text, so the name is no longer
    // the plan's grey one.
    EXPECT_FALSE(shown(2, Qt::ForegroundRole).isValid());

    // A row dragged to the top is planned with its new number.
    start(files({ "c.jpg", "d.jpg" }));
    // The plan is off again after start(), so it has to be switched on once more.
    item()->trigger();
    fields("S", "1", "2");
    // Moves row 2 to row 1. Numbers go by position, so d.jpg takes S01.jpg, which c.jpg would have
    // had.
    form->SG1RowMoved(2, 1);
    EXPECT_EQ(shown(1).toString(), "S01.jpg");
    EXPECT_EQ(cell(FileTable::Name, 1), "d.jpg");

    // DarkSide's column 2 is where files go: no plan there.
    Form4->show();
    EXPECT_EQ(shown(1).toString(), "");
}

// The View menu's planned names and the Edit menu's shared numbers: each off
// at first, kept in a section of its own, and written only once it was on.
TEST_F(PlanViewTest, OptionsAreOffByDefaultAndRememberedInSectionsOfTheirOwn)
{
    // The item is given as a function of the form and not as a pointer, because it is looked up
    // afresh after each start().
    const struct {
        const char* name;
        std::function<QAction*(TForm1&)> item;
        const char* section;
        const char* on;
        const char* off;
        std::function<bool(TForm1&)> inEffect;
    } cases[] = {
        { "planned names", [](TForm1& f) { return f.findChild<QAction*>("PlanView1"); }, "PLAN VIEW",
            "[PLAN VIEW]\nSHOW=1", "[PLAN VIEW]\nSHOW=0",
            [](TForm1& f) { return f.plannedNames().isShown(); } },
        { "shared numbers", [](TForm1& f) { return f.SameNumber1; }, "SAME NUMBER", "[SAME NUMBER]\nSHARE=1",
            "[SAME NUMBER]\nSHARE=0", [](TForm1& f) { return f.hooks().stemsShareNumbers(); } },
    };
    // Reads the file anew at each call, so every check sees what the latest close wrote.
    const auto settings = [&] { return testsupport::readFile(settingsDir / "Renumbra.ini"); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        ASSERT_NE(c.item(*form), nullptr);
        EXPECT_FALSE(c.item(*form)->isChecked());
        EXPECT_TRUE(c.item(*form)->isCheckable());
        // The options are written when the window closes and read at the next start, so each check
        // needs a full round of close and start.
        form->close();
        EXPECT_EQ(settings().find(c.section), std::string::npos) << "never on: the file stays as it was";

        start();
        c.item(*form)->trigger();
        form->close();
        EXPECT_NE(settings().find(c.on), std::string::npos);
        start();
        EXPECT_TRUE(c.item(*form)->isChecked());
        EXPECT_TRUE(c.inEffect(*form));

        c.item(*form)->trigger();
        form->close();
        // Once the option has been on, switching it off is written as 0 and the section stays.
        EXPECT_NE(settings().find(c.off), std::string::npos);
        start();
        EXPECT_FALSE(c.item(*form)->isChecked());
    }
}

TEST_F(PlanViewTest, ShortWorkShowsNoProgressDialog)
{
    start();
    // This counter hides the fixture's member of the same name, which is why the answers below are
    // set through this->dialogs.
    int dialogs = 0;
    QObject::connect(&form->hooks().progressRunner(), &app::ProgressRunner::dialogShown, [&] { ++dialogs; });
    dropPaths(files({ "a.jpg", "b.jpg", "c.jpg" }));
    EXPECT_EQ(table().rowCount(), 4);
    this->dialogs.answers = { true };
    form->Button2Click();
    this->dialogs.answers = { true };
    form->KU1Click();
    // The signal and the search cover different things: no dialog was shown, and none was made and
    // kept hidden either.
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(form->findChild<QProgressDialog*>(), nullptr);
}

// A long load shows the dialog over a blocked window; its cancel button
// stops the load between two files and the list keeps what it has.
TEST_F(PlanViewTest, CancellingALongLoadKeepsTheRowsLoaded)
{
    start(files({ "old.jpg" }));
    item()->trigger();
    app::ProgressRunner& runner = form->hooks().progressRunner();
    // With no delay the dialog comes up at the first step, before any file has been loaded.
    runner.setDelay(std::chrono::milliseconds(0));
    std::vector<std::string> paths;
    for (int i = 0; i < 3000; ++i)
        paths.push_back(dir / ("f" + std::to_string(i) + ".jpg"));
    // The slot only records these. They are checked after the load has returned, which also
    // catches a slot that never ran.
    bool modal = false, planHidden = false;
    QString label;
    QObject::connect(&runner, &app::ProgressRunner::dialogShown, [&](QProgressDialog* dialog) {
        modal
            = QApplication::activeModalWidget() == dialog || dialog->windowModality() == Qt::ApplicationModal;
        // The plan has to stay blank while the list is still being filled, although its item is
        // switched on.
        planHidden = !shown(1).isValid() || shown(1).toString().isEmpty();
        label = dialog->labelText();
        QPushButton* cancel = dialog->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), "キャンセル");
        cancel->click();
    });
    dropPaths(paths);

    EXPECT_TRUE(modal);
    EXPECT_TRUE(planHidden);
    EXPECT_TRUE(label.startsWith("読み込み中")) << label.toStdString();
    // old.jpg is gone too: the drop clears the list before it starts loading.
    EXPECT_TRUE(table().isEmpty()); // stopped before the first file
    EXPECT_EQ(panel(1), "0ﾌｧｲﾙ");
    EXPECT_FALSE(runner.isRunning());
    EXPECT_EQ(form->findChild<QProgressDialog*>(), nullptr);

    // Work after a cancel runs to its end again.
    runner.setDelay(app::ProgressRunner::DefaultDelay);
    dropPaths(files({ "a.jpg", "b.jpg" }));
    EXPECT_EQ(table().rowCount(), 3);
}

// Through the window: the question counts the rows that will fail while the
// plan is shown, キャンセル stops the conversion, and "変換" then finishes it
// with the plan's numbers; one undo puts every file back.
TEST_F(PlanViewTest, ACancelledConversionIsFinishedByTheButton)
{
    // Enough files for the conversion to outlast the short delay set below, so that there is
    // something left to cancel.
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i)
        names.push_back("f" + std::to_string(i) + ".jpg");
    start(files(names));
    item()->trigger();
    fields("P", "1", "4");
    app::ProgressRunner& runner = form->hooks().progressRunner();
    // One millisecond and not zero: some files have to be converted before the cancel, or there
    // would be nothing to continue from.
    runner.setDelay(std::chrono::milliseconds(1));
    QObject::connect(&runner, &app::ProgressRunner::dialogShown, [](QProgressDialog* dialog) {
        if (QPushButton* cancel = dialog->findChild<QPushButton*>())
            cancel->click();
    });
    dialogs.answers = { true };
    form->Button2Click();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(
        dialogs.asked[0].text, "P0001.jpg の様に変換します。\nよろしいですか？\n（0件は変換できません）");
    size_t converted = 0;
    // Counts the filled rows from the top. The bound is tested first, so no row beyond the last is
    // read.
    while (converted < names.size() && !cell(FileTable::Result, static_cast<int>(converted) + 1).empty())
        ++converted;
    ASSERT_GT(converted, 0u);
    ASSERT_LT(converted, names.size()) << "the cancel came too late to stop anything";

    runner.setDelay(app::ProgressRunner::DefaultDelay);
    // The fields are changed on purpose. The rest must still be named by the first plan, so row
    // 3000 becomes P3000.jpg and nothing begins with Q.
    fields("Q", "50", "2");
    dialogs.asked.clear();
    dialogs.answers = { true };
    form->Button2Click();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    // If 120 rows were converted, the question speaks of the remaining 2880.
    EXPECT_EQ(
        dialogs.asked[0].text, "残り" + std::to_string(names.size() - converted) + "件の変換を続けますか？");
    EXPECT_EQ(cell(FileTable::Result, 3000), "P3000.jpg");
    EXPECT_TRUE(testsupport::exists(dir / "P3000.jpg"));
    EXPECT_EQ(panel(1), "3000ﾌｧｲﾙ");

    dialogs.answers = { true };
    form->KU1Click();
    EXPECT_EQ(cell(FileTable::Result, 1), "");
    EXPECT_EQ(cell(FileTable::Result, 3000), "");
    // f2999.jpg belongs to row 3000, which was converted in the second run, so one undo reaches
    // across both.
    EXPECT_TRUE(testsupport::exists(dir / "f2999.jpg"));
}

TEST_F(PlanViewTest, TheWindowStaysOpenWhileWorkRuns)
{
    start();
    app::ProgressRunner& runner = form->hooks().progressRunner();
    // A single step is enough to count as running work. Until finish() is called the window
    // refuses to close and close() returns false.
    runner.step(0, 10);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    runner.finish();
    EXPECT_TRUE(form->close());
}

} // namespace
