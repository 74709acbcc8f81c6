// The main window's menus, small commands, geometry and the About box.
#include "app/tests/MainWindowFixture.h"

#include "app/About.h"
#include "app/UpDown.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

using namespace apptest;

namespace {

// One reading of the enabled flags. A single rowItems flag can stand for the whole group only
// because both helpers below first check that the group's items agree. PopupState fills undo with
// a fixed true, so that field carries information only when it comes from EditMenuState.
struct MenuState {
    bool rowItems; // K2, KS2, K6, KD1, K3, K5 and the two shooting-time sorts alike
    bool undo;
};

// Reads the Edit menu's state without opening the menu: raising aboutToShow by hand runs whatever
// the window connected to it, and the flags are read straight after. K2 is the reference the other
// row items are compared with, so an item that differs is reported by its object name.
MenuState EditMenuState(TForm1& form)
{
    emit form.KE1->aboutToShow();
    for (QAction* item : { form.K2, form.KS2, form.K6, form.ShootingSort1 })
        EXPECT_EQ(item->isEnabled(), form.K2->isEnabled()) << item->objectName().toStdString();
    return { form.K2->isEnabled(), form.KU1->isEnabled() };
}

// Opens the popup for real, reads its four row items while it is up and closes it again. The
// result is meaningful only if the four agree, which the last check makes sure of.
MenuState PopupState(TForm1& form)
{
    // Everything disabled first, so only the popup's opening can enable them.
    for (QAction* item : { form.KD1, form.K3, form.K5, form.ShootingSort2 })
        item->setEnabled(!form.KD1->isEnabled());
    // popup() returns at once, unlike exec(), so the test can go on to read the items while the
    // menu is open. It wants global coordinates, hence the mapping from a point inside the grid.
    form.PM1->popup(form.SG1->mapToGlobal(QPoint(10, 10)));
    const MenuState state { form.KD1->isEnabled() && form.K3->isEnabled() && form.K5->isEnabled()
            && form.ShootingSort2->isEnabled(),
        true };
    // rowItems is true when all four are enabled and anyEnabled when at least one is, so the two
    // are equal only if the four agree. Three enabled and one disabled would give false and true,
    // and the check fails.
    const bool anyEnabled = form.KD1->isEnabled() || form.K3->isEnabled() || form.K5->isEnabled()
        || form.ShootingSort2->isEnabled();
    // Closed before returning, so that no open popup takes the input of the steps that follow.
    form.PM1->hide();
    EXPECT_EQ(state.rowItems, anyEnabled) << "the popup's items differ";
    return state;
}

} // namespace

// Walks through three states of the list: empty, holding files, and holding a result. The row
// items are enabled only in the middle one, while undo is expected to be enabled in the first and
// the last as well.
TEST_F(MainWindowTest, EditAndPopupMenuStatesFollowTheTable)
{
    start();
    EXPECT_FALSE(EditMenuState(*form).rowItems);
    EXPECT_TRUE(EditMenuState(*form).undo);
    EXPECT_FALSE(PopupState(*form).rowItems);

    dropPaths(files({ "a.jpg", "b.jpg" }));
    EXPECT_TRUE(EditMenuState(*form).rowItems);
    EXPECT_TRUE(PopupState(*form).rowItems);

    // One filled Result cell is enough to turn the row items off. The text is an error and not a
    // new name, so a row whose rename failed counts as converted too.
    table().setCell(core::FileTable::Result, 1, "変換エラー");
    EXPECT_FALSE(EditMenuState(*form).rowItems);
    EXPECT_TRUE(EditMenuState(*form).undo);
    EXPECT_FALSE(PopupState(*form).rowItems);
}

// Table rows are counted from 1, because row 0 is the heading. Row 3 is therefore paths[2], the
// one missing from the list afterwards.
TEST_F(MainWindowTest, DeleteThroughThePopup)
{
    const auto paths = files({ "a.jpg", "b.jpg", "c.jpg", "d.jpg" });
    start(paths);
    form->SG1->selectTableRow(3);
    // Deleting works on the current row, so the test stops here if the selection did not reach the
    // table.
    ASSERT_EQ(table().currentRow(), 3);
    form->PM1->popup(form->SG1->mapToGlobal(QPoint(10, 30)));
    form->KD1->trigger();
    form->PM1->hide();
    EXPECT_EQ(column(core::FileTable::Path), (std::vector<std::string> { paths[0], paths[1], paths[3] }));
    // The model counts files only, whereas table().rowCount() also counts the heading: the same
    // three files give 3 here and 4 at the end of the test.
    EXPECT_EQ(form->model().rowCount(), 3);
    EXPECT_EQ(panel(1), "3ﾌｧｲﾙ");
    // Deleting takes the row off the list and leaves the file on disk.
    EXPECT_TRUE(testsupport::exists(paths[2]));

    // Refused on a converted list, through the Edit menu's item.
    table().setCell(core::FileTable::Result, 1, "P1.jpg");
    // The Edit menu is not opened after the cell was set, so this reaches the command itself,
    // which has to refuse with its own message and not rely on a disabled item.
    form->K2->trigger();
    // back() on an empty list is undefined, so the test must stop here if nothing was asked.
    ASSERT_FALSE(dialogs.asked.empty());
    EXPECT_EQ(dialogs.asked.back().text, "変換後の削除は意味がありません。");
    EXPECT_EQ(table().rowCount(), 4);
}

// The cases show the width held between 410 and 600 and the height raised to at least 295, with
// 500 passing unchanged. The grid and its Result column must follow the size that was granted, not
// the one requested.
TEST_F(MainWindowTest, ResizeKeepsTheClientAreaWithinItsLimits)
{
    struct Case {
        int width, height;
        int clientWidth, clientHeight;
    };
    // The order matters a little: the last case shrinks the window from its widest back to exactly
    // the minimum.
    const Case cases[] = {
        { 300, 200, 410, 295 },
        { 500, 300, 500, 300 },
        { 800, 500, 600, 500 },
        { 410, 295, 410, 295 },
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        form->setClientSize(c.width, c.height);
        // Resizing is partly carried out through events, so they are processed before any size is
        // read.
        QApplication::processEvents();
        EXPECT_EQ(form->clientWidth(), c.clientWidth);
        EXPECT_EQ(form->clientHeight(), c.clientHeight);
        // The three sizes hang on the client area: a width of 500 gives a column of 500 - 286 =
        // 214 and a grid of 500 - 130 = 370. The 130 is the width of Panel1 and the 20 below is
        // the height of the status line.
        EXPECT_EQ(form->SG1->columnWidth(core::FileTable::Result), c.clientWidth - 286);
        EXPECT_EQ(form->SG1->width(), c.clientWidth - 130);
        EXPECT_EQ(form->SG1->height(), c.clientHeight - 20);
        // The panel keeps its size and place; the status line lies along the bottom.
        EXPECT_EQ(form->Panel1->geometry(), QRect(0, 0, 130, 275));
        EXPECT_EQ(form->SB1->height(), 20);
        // QRect::bottom() is the last row inside the rectangle, top + height - 1, so one is added
        // to compare it with the form's height.
        EXPECT_EQ(form->SB1->geometry().bottom() + 1, form->height());
    }
    // Growing again from the minimum must give the same 214 and 370 as the second case, which
    // shows that the sizes are worked out from the current width and do not drift over a series of
    // resizes.
    form->setClientSize(500, 300);
    QApplication::processEvents();
    EXPECT_EQ(form->SG1->columnWidth(core::FileTable::Result), 214);
    EXPECT_EQ(form->SG1->width(), 370);
}

TEST_F(MainWindowTest, AboutBoxShowsTheVersionEachTime)
{
    TForm2 about;
    // The window reaches the box through this global pointer, so it is aimed at the local box for
    // the length of the test.
    Form2 = &about;
    start();
    for (int opening = 0; opening < 2; ++opening) {
        // The label is put back before each opening, so the version seen the second time cannot be
        // left over from the first.
        about.Label3->setText("Version No.");
        QString shown;
        bool wasVisible = false;
        // Queued before the trigger because the trigger returns only once the box has closed. The
        // timer fires from the box's own event loop, notes what is on screen and presses the
        // button that ends it. The captured locals are still alive at that point.
        QTimer::singleShot(0, [&] {
            wasVisible = about.isVisible();
            shown = about.Label3->text();
            about.Button1->click();
        });
        form->KA1->trigger();
        EXPECT_TRUE(wasVisible);
        EXPECT_EQ(shown, "Version 1.5a");
        EXPECT_FALSE(about.isVisible());
    }
    EXPECT_EQ(about.windowTitle(), "Abort");
    EXPECT_EQ(about.size(), QSize(313, 188));
    EXPECT_EQ(about.Label1->text(), "ファイル名一括変更ツール");
    EXPECT_EQ(about.Label1->pos(), QPoint(16, 20));
    EXPECT_TRUE(about.Label1->font().bold() && about.Label1->font().italic());
    EXPECT_EQ(about.Label1->font().pixelSize(), 23);
    EXPECT_EQ(about.Button1->geometry(), QRect(116, 150, 80, 30));
    // The box dies at the end of this scope while the fixture's window lives on, so the pointer
    // must not keep its address.
    Form2 = nullptr;
}

// The two messages travel by different routes: help opens a real message box, caught by the
// answerer, while the plug-in folder goes to the fixture's recorder.
TEST_F(MainWindowTest, HelpAndPluginFolderMessages)
{
    start();
    BoxAnswerer answerer(QMessageBox::Ok);
    form->KM1->trigger();
    ASSERT_TRUE(answerer.seen());
    EXPECT_EQ(answerer.seen()->text, "ヘルプ無くても使えるでしょう？");
    EXPECT_EQ(answerer.seen()->caption, "ファイル名一括変更ツール");
    EXPECT_EQ(answerer.seen()->buttons, QMessageBox::Ok);

    form->listState().PluginFolder = "/opt/spi/";
    form->SUSIEPlugin1->trigger();
    // Exactly one entry, although two messages were shown, because the help box does not pass
    // through the recorder.
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, "inform");
    EXPECT_EQ(dialogs.asked[0].text, "/opt/spi/");
    EXPECT_EQ(dialogs.asked[0].caption, "About SUSIE Plug-in Dir");
}

TEST_F(MainWindowTest, ViewMenuTogglesThePreviewAndShowsWhatIsOpen)
{
    start();
    Form3->show();
    form->K4->trigger();
    EXPECT_FALSE(Form3->isVisible());
    // The check marks are read only after the menu's signal, as a user would see them on opening
    // it. They must follow the windows' visibility at that moment.
    emit form->KV1->aboutToShow();
    EXPECT_FALSE(form->K4->isChecked());
    EXPECT_FALSE(form->DarkSide1->isChecked());

    form->K4->trigger();
    form->DarkSide1->trigger();
    EXPECT_TRUE(Form3->isVisible());
    EXPECT_TRUE(Form4->isVisible());
    emit form->KV1->aboutToShow();
    EXPECT_TRUE(form->K4->isChecked());
    EXPECT_TRUE(form->DarkSide1->isChecked());
    // The same item closes the window it opened.
    form->DarkSide1->trigger();
    EXPECT_FALSE(Form4->isVisible());
}

TEST_F(MainWindowTest, CloseButtonAndExitItemCloseTheWindow)
{
    // The unary plus turns each lambda into a plain function pointer. Two lambdas have different
    // types, and the list in the loop needs one type for both. start() runs on every pass because
    // the previous one closed the window.
    for (auto close : { +[](TForm1& f) { f.BitBtn1->click(); }, +[](TForm1& f) { f.KX1->trigger(); } }) {
        start();
        ASSERT_TRUE(form->isVisible());
        close(*form);
        EXPECT_FALSE(form->isVisible());
    }
}

TEST_F(MainWindowTest, ComponentsAsDesigned)
{
    start();
    EXPECT_EQ(form->windowTitle(), "ファイル名一括変更ツール Renumbra");
    EXPECT_EQ(form->clientWidth(), 410);
    EXPECT_EQ(form->clientHeight(), 295);

    struct Control {
        QWidget* widget;
        const char* name;
        QRect geometry;
        const char* hint;
        const char* accessibleName;
    };
    const Control controls[] = {
        { form->Button1, "Button1", { 15, 15, 100, 40 }, "対象のファイルを選択します。", "選択" },
        { form->Edit1, "Edit1", { 15, 80, 100, 21 }, "ファイル名の共通文字列", "固定文字列" },
        { form->Edit2, "Edit2", { 75, 110, 40, 21 }, "ファイル名にする開始番号を設定します。", "開始番号" },
        { form->Button2, "Button2", { 15, 170, 100, 40 }, "変換を開始します。", "変換" },
        { form->Edit3, "Edit3", { 75, 140, 25, 21 }, "連番の桁数を指定します。", "連番桁数" },
        { form->UpDown1, "UpDown1", { 100, 140, 19, 21 }, "連番桁数を変更できます。", "連番桁数" },
        { form->SG1, "SG1", { 130, 0, 280, 275 }, "", "ファイル一覧" },
        { form->BitBtn1, "BitBtn1", { 15, 220, 100, 40 }, "終了します。", "閉じる(C)" },
    };
    for (const Control& c : controls) {
        // Names the control in any failure inside the loop, since the checks are the same for all
        // of them.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.widget->objectName(), c.name);
        EXPECT_EQ(c.widget->geometry(), c.geometry);
        EXPECT_EQ(c.widget->toolTip(), c.hint);
        EXPECT_EQ(c.widget->accessibleName(), c.accessibleName);
    }
    EXPECT_EQ(form->Edit2->text(), "1");
    EXPECT_EQ(form->Edit3->text(), "3");
    EXPECT_EQ(form->Button2->palette().color(QPalette::ButtonText), QColor(Qt::red));
    EXPECT_FALSE(form->BitBtn1->icon().isNull());
    EXPECT_EQ(form->font().pixelSize(), 12);
    // The element type is spelled out because the three pointers have different types, from which
    // a braced list alone could not deduce one.
    for (QWidget* w : std::initializer_list<QWidget*> { form->Edit1, form->Label1, form->SG1 })
        EXPECT_EQ(w->font().pixelSize(), 13);

    // Tab order.
    std::vector<QWidget*> order { form->Button1 };
    // Follows Qt's focus chain from Button1 until seven tab stops are found. The chain is a ring,
    // so with fewer stops than seven the walk comes round again, and the comparison fails on a
    // repeated widget without looping for ever.
    while (order.size() < 7) {
        QWidget* next = order.back()->nextInFocusChain();
        // The chain also holds widgets that Tab skips, such as labels. A policy counts when it
        // contains the TabFocus bit, which StrongFocus does and ClickFocus does not.
        while (!(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        order.push_back(next);
    }
    const std::vector<QWidget*> designed { form->Button1, form->Edit1, form->Edit2, form->Edit3,
        form->Button2, form->BitBtn1, form->UpDown1 };
    EXPECT_EQ(order, designed);

    // The menus: every caption and mnemonic.
    QStringList captions;
    // Flattens everything into one list: each top menu's caption, then its items with "-" for a
    // separator, and the popup's items last. One comparison then covers wording, mnemonics and
    // order, and a moved item fails like a renamed one.
    for (QAction* top : form->MainMenu1->actions()) {
        captions << top->text();
        for (QAction* item : top->menu()->actions())
            captions << (item->isSeparator() ? "-" : item->text());
    }
    for (QAction* item : form->PM1->actions())
        captions << (item->isSeparator() ? "-" : item->text());
    EXPECT_EQ(captions,
        QStringList({ "ﾌｧｲﾙ(&F)", "選択(&S)", "前回の変換を開く(&O)", "-", "終了(&X)", "編集(&E)",
            "全て元に戻す(&U)", "一行削除(&D)", "名前ソート(&S)", "日付ソート(&T)", "撮影日ソート(&P)",
            "拡張子違いは同番号(&R)", "表示(&V)", "イメージ表示(&I)", "変換予定表示(&P)", "-", "DarkSide(&D)",
            "ﾍﾙﾌﾟ(&H)", "目次(&C)", "-", "SUSIE Plug-in Dir(&S)", "ﾊﾞｰｼﾞｮﾝ情報(&A)", "一行削除", "-",
            "名前ソート", "日付ソート", "撮影日ソート" }));
    EXPECT_TRUE(form->K4->isChecked());
}

TEST_F(MainWindowTest, MenuItemsShowTheirKeysAndNoneIsADarkSideKey)
{
    start();
    const struct {
        QAction* item;
        QKeySequence key;
    } keys[] = {
        { form->KS1, QKeySequence(Qt::CTRL | Qt::Key_O) },
        { form->KU1, QKeySequence(Qt::CTRL | Qt::Key_Z) },
        { form->K2, QKeySequence(Qt::Key_Delete) },
        { form->KM1, QKeySequence(Qt::Key_F1) },
    };
    for (const auto& [item, key] : keys)
        EXPECT_EQ(item->shortcut(), key) << item->objectName().toStdString();
    // findChildren() searches the whole tree below the form, so actions that belong to a menu are
    // covered as well.
    for (QAction* action : form->findChildren<QAction*>()) {
        for (const QKeySequence& key : action->shortcuts()) {
            const QString text = key.toString();
            // A key counts as DarkSide's when it is "-" or one digit alone: "5" would fail here,
            // while "F1" and "Ctrl+1" pass. The size is tested first, so text[0] is never read
            // from an empty string.
            EXPECT_FALSE(text == "-" || (text.size() == 1 && text[0].isDigit()))
                << action->objectName().toStdString() << " takes " << text.toStdString();
        }
    }
}

TEST_F(MainWindowTest, MenuKeysRunTheirItemsWhileTheItemsAreEnabled)
{
    const auto paths = files({ "a.jpg", "b.jpg", "c.jpg" });
    start(paths);
    form->activateWindow();
    // Qt matches shortcuts against the active window, so without this wait the keys below might be
    // sent before any of them can work.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->SG1->setFocus();
    // Sends one key and then processes events, so that whatever the key set off is done before the
    // next check.
    const auto key = [&](QWidget* target, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(target, k, modifiers);
        QApplication::processEvents();
    };

    // Delete takes the current row off the list; the file stays.
    form->SG1->selectTableRow(2);
    key(form->SG1, Qt::Key_Delete);
    EXPECT_EQ(column(core::FileTable::Path), (std::vector<std::string> { paths[0], paths[2] }));
    EXPECT_TRUE(testsupport::exists(paths[1]));
    // Typed into an edit field it edits the text and leaves the rows.
    form->Edit1->setText("xy");
    form->Edit1->setFocus();
    form->Edit1->setCursorPosition(0);
    key(form->Edit1, Qt::Key_Delete);
    // The cursor was put at the start, so Delete removes the "x" after it. At the end of the text
    // there would be nothing to remove and the check would prove little.
    EXPECT_EQ(form->Edit1->text(), "y");
    EXPECT_EQ(table().rowCount(), 3);

    // Converted, Delete does nothing and says nothing, as its item is disabled.
    form->Edit1->setText("P");
    dialogs.answers = { true };
    form->Button2->click();
    // With the start number 1 and three digits the window begins with, the fixed string P gives
    // P001.jpg and P002.jpg.
    ASSERT_EQ(column(core::FileTable::Result), (std::vector<std::string> { "P001.jpg", "P002.jpg" }));
    form->SG1->setFocus();
    // The count is kept so that the next check can tell a silent refusal from one that shows a
    // message.
    const size_t asked = dialogs.asked.size();
    key(form->SG1, Qt::Key_Delete);
    EXPECT_EQ(table().rowCount(), 3);
    EXPECT_EQ(dialogs.asked.size(), asked);

    // Ctrl+Z undoes every rename, after its question; then Delete works again.
    dialogs.answers = { true };
    key(form->SG1, Qt::Key_Z, Qt::ControlModifier);
    // Something new must have been asked, otherwise back() would return the conversion's question
    // and not the undo's.
    ASSERT_GT(dialogs.asked.size(), asked);
    EXPECT_EQ(dialogs.asked.back().caption, "アンドゥ");
    EXPECT_EQ(column(core::FileTable::Result), (std::vector<std::string> { "", "" }));
    EXPECT_TRUE(testsupport::exists(paths[0]));
    form->SG1->selectTableRow(1);
    key(form->SG1, Qt::Key_Delete);
    EXPECT_EQ(column(core::FileTable::Path), (std::vector<std::string> { paths[2] }));

    // Ctrl+O opens the file dialog after asking to clear the list.
    dialogs.answers = { true };
    const int shown = dialogs.chooserShown;
    key(form->SG1, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs.chooserShown, shown + 1);
    EXPECT_EQ(dialogs.asked.back().text, "現在の選択ファイルをクリアしてもよろしいですか？");
    // The list is empty now: Delete has no row to take.
    key(form->SG1, Qt::Key_Delete);
    // An empty list still has two table rows, the heading and one blank row, so the count alone
    // does not tell it from a list of one file.
    EXPECT_EQ(table().rowCount(), 2);
    EXPECT_EQ(dialogs.asked.back().text, "現在の選択ファイルをクリアしてもよろしいですか？");

    // F1 shows the help message.
    BoxAnswerer answerer(QMessageBox::Ok);
    key(form->SG1, Qt::Key_F1);
    ASSERT_TRUE(answerer.seen());
    EXPECT_EQ(answerer.seen()->text, "ヘルプ無くても使えるでしょう？");
}
