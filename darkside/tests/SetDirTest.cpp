/*
 * Shows, types into, resizes and closes a real TForm4 whose host only writes down what it is
 * asked, so the tests can compare both the grid and the exact order of calls. Each test gets its
 * own host and form from the fixture. Typing goes through the focused in-place editor, so the
 * window must be shown and active first; tests of stored values alone work on the hidden window.
 * The failure test makes a chosen host call throw and answers the resulting message box from a
 * timer.
 */
#include "darkside/SETDIR.h"
#include "darkside/DestinationTable.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records what the DarkSide window asks of the main window, in order.
// A call named in `failing` throws after it is recorded.
class RecordingHost : public DarkSideHost {
public:
    std::vector<std::string> calls;
    // Compared with the whole recorded text, so a heading call is named together with its
    // argument, as in "header 移動先".
    std::string failing;
    void setResultHeader(const std::string& text) override { record("header " + text); }
    void emptyTable() override { record("empty table"); }
    void resetPreview() override { record("reset preview"); }
    void refreshStatus() override { record("refresh status"); }

private:
    void record(const std::string& call)
    {
        calls.push_back(call);
        if (call == failing)
            throw std::runtime_error("host failed");
    }
};

class SetDirTest : public ::testing::Test {
protected:
    RecordingHost host;
    // Declared after host, which it refers to: members are built in order and destroyed in
    // reverse, so the host is there for the form's whole life.
    TForm4 form { host };

    // Takes the column before the row, the reverse of the model's index(). It reads the display
    // role, not the stored bytes.
    QString shown(int column, int row) const
    {
        const QAbstractItemModel* model = form.SG2->model();
        return model->data(model->index(row, column)).toString();
    }

    void showAndWait()
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    // Types into the cell through the grid's in-place editor and commits with Enter.
    void typeInto(int column, int row, const QString& text)
    {
        form.activateWindow();
        // Without an active window focusWidget() below can be null, and the keys would have no
        // editor to go to.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.SG2->setFocus();
        form.SG2->setCurrentIndex(form.SG2->model()->index(row, column));
        // The first key opens the editor and goes into it; the rest follow it there.
        QTest::keyClicks(form.SG2, text.left(1));
        // The open editor has taken the focus from the grid. "/no/such folder" thus reaches the
        // grid as "/" and the editor as "no/such folder".
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor, form.SG2) << "typing did not open the in-place editor";
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the grid commits the editor's text queued
    }
};

TEST_F(SetDirTest, StartsHiddenWithHeadersDigitsAndDesignedLook)
{
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Wellcome DarkSide!"));
    EXPECT_EQ(form.SG2->objectName(), QStringLiteral("SG2"));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    // One heading row and one row per digit, so a row number equals its digit and needs no offset.
    ASSERT_EQ(form.SG2->model()->rowCount(), 10);
    ASSERT_EQ(form.SG2->model()->columnCount(), 3);

    EXPECT_EQ(shown(0, 0), QString());
    EXPECT_EQ(shown(1, 0), QStringLiteral("ディレクトリ"));
    EXPECT_EQ(shown(2, 0), QStringLiteral("説明"));
    for (int row = 1; row <= 9; ++row) {
        EXPECT_EQ(shown(0, row), QString::number(row));
        EXPECT_EQ(shown(1, row), QString()) << row;
        EXPECT_EQ(shown(2, row), QString()) << row;
        EXPECT_EQ(form.SG2->rowHeight(row), 16);
    }
    EXPECT_EQ(form.SG2->columnWidth(0), 20);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(SetDirTest, OnlyDirectoryAndDescriptionOfRowsOneToNineAreEditable)
{
    QAbstractItemModel* model = form.SG2->model();
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QModelIndex index = model->index(row, column);
            const bool editable = row >= 1 && column >= 1;
            EXPECT_EQ(bool(model->flags(index) & Qt::ItemIsEditable), editable)
                << "column " << column << " row " << row;
            // Kept to prove that a refused edit leaves headings and digits as they were, not just
            // that setData() returned false.
            const QString before = model->data(index).toString();
            EXPECT_EQ(model->setData(index, QStringLiteral("edited")), editable);
            EXPECT_EQ(model->data(index).toString(), editable ? QStringLiteral("edited") : before);
        }
    }
}

TEST_F(SetDirTest, TypedDirectoryIsTakenVerbatimAndReadAtEveryCall)
{
    showAndWait();
    // The path need not exist and gains no closing slash.
    typeInto(1, 2, QStringLiteral("/no/such folder"));
    EXPECT_EQ(form.directory(2), "/no/such folder");

    // A later edit is what the next read sees; Japanese text arrives as UTF-8 bytes.
    form.SG2->model()->setData(form.SG2->model()->index(2, 1), QStringLiteral("/写真/猫/"));
    EXPECT_EQ(form.directory(2), "/写真/猫/");

    typeInto(2, 4, QStringLiteral("cats"));
    EXPECT_EQ(form.description(4), "cats");
    EXPECT_EQ(form.directory(4), "") << "a description alone gives no destination";
}

TEST_F(SetDirTest, StoredBytesSurviveDisplayAndAnEditClosedUnchanged)
{
    // 0x95 cannot begin a UTF-8 character, so this text cannot be decoded as UTF-8 and turned back
    // without loss. The second byte of both characters, 0x5c, is also the ASCII backslash.
    const std::string shiftJis = "/in/\x95\x5c\x83\x5c/"; // 表ソ in code page 932: not UTF-8
    form.setDirectory(3, shiftJis);
    form.setDescription(3, "\xff");
    EXPECT_EQ(form.directory(3), shiftJis);
    EXPECT_EQ(form.description(3), "\xff");

    showAndWait();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const QModelIndex cell = form.SG2->model()->index(3, 1);
    form.SG2->setFocus();
    form.SG2->setCurrentIndex(cell);
    // Opens the editor so that Enter commits it with nothing typed. A commit that wrote the
    // displayed text back would lose the bytes that did not decode.
    form.SG2->edit(cell);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, form.SG2);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(form.directory(3), shiftJis);
}

TEST_F(SetDirTest, RowsOutsideOneToNineAreNoDestinations)
{
    // Row 0 exists in the model and holds the headings, so a write that got through would show in
    // the checks after the loop; 10 is one past the last row.
    for (int digit : { -1, 0, 10 }) {
        form.setDirectory(digit, "/x/");
        form.setDescription(digit, "x");
        EXPECT_EQ(form.directory(digit), "") << digit;
        EXPECT_EQ(form.description(digit), "") << digit;
    }
    EXPECT_EQ(shown(1, 0), QStringLiteral("ディレクトリ"));
    EXPECT_EQ(shown(2, 0), QStringLiteral("説明"));
}

TEST_F(SetDirTest, ResizeSplitsTheClientWidthAndKeepsTheGridHeight)
{
    showAndWait();
    struct Case {
        int clientWidth;
        int textColumn;
    };
    // The expected widths follow (client width - 26) / 2, rounded down: 320 gives 147, 321 still
    // 147, 402 gives 188, and 27 gives 0.
    for (const Case c : { Case { 320, 147 }, Case { 321, 147 }, Case { 402, 188 }, Case { 27, 0 } }) {
        const int height = form.height();
        form.resize(c.clientWidth, height);
        QApplication::processEvents();
        // The column checks mean nothing unless the form really got the width asked for.
        ASSERT_EQ(form.width(), c.clientWidth);
        EXPECT_EQ(form.SG2->columnWidth(1), c.textColumn) << c.clientWidth;
        EXPECT_EQ(form.SG2->columnWidth(2), c.textColumn) << c.clientWidth;
        EXPECT_EQ(form.SG2->columnWidth(0), 20);
        EXPECT_EQ(form.SG2->geometry(), QRect(0, 0, c.clientWidth, 174)) << c.clientWidth;
        EXPECT_EQ(form.height(), height);
    }
}

TEST_F(SetDirTest, ShowRelabelsAndCloseLeavesDarkSideInOrder)
{
    form.setDirectory(1, "/dest/");
    showAndWait();
    EXPECT_EQ(host.calls, std::vector<std::string>({ "header 移動先" }));

    // Drops the entry made by showing, so the next comparison sees the closing calls alone.
    host.calls.clear();
    EXPECT_TRUE(form.close()); // as the close box does
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(host.calls,
        std::vector<std::string>({ "empty table", "reset preview", "header 変換後", "refresh status" }));
    EXPECT_EQ(form.directory(1), "/dest/") << "the destinations outlive the window's closing";

    host.calls.clear();
    showAndWait();
    EXPECT_EQ(host.calls, std::vector<std::string>({ "header 移動先" }));
}

TEST_F(SetDirTest, AFailingStepEndsTheHandlerInTheErrorBox)
{
    struct Case {
        bool closing;
        const char* failing;
        std::vector<std::string> calls;
    };
    // Each list ends at the failing call: when "reset preview" throws, the heading and status
    // calls that otherwise follow are absent.
    const Case cases[] = {
        { false, "header 移動先", { "header 移動先" } },
        { true, "empty table", { "empty table" } },
        { true, "reset preview", { "empty table", "reset preview" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        if (c.closing)
            form.show();
        // Set after the show above, with the calls cleared next, so that only the step under test
        // can fail or be recorded.
        host.failing = c.failing;
        host.calls.clear();
        QString shownText;
        // Answers the error box once it is up.
        std::function<void()> answer = [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shownText = box->text();
                box->accept();
            } else {
                // No box yet: look again in 5 ms.
                QTimer::singleShot(5, answer);
            }
        };
        // Queued before the close or show, which does not return while the error box is open; the
        // box's own event loop runs the answer.
        QTimer::singleShot(0, answer);
        if (c.closing) {
            EXPECT_TRUE(form.close());
            EXPECT_FALSE(form.isVisible()) << "the window closes all the same";
        } else {
            form.show();
        }
        // The exception says "host failed"; the box text adds the full stop.
        EXPECT_EQ(shownText, QStringLiteral("host failed."));
        EXPECT_EQ(host.calls, c.calls);
        // Disarmed and hidden again, so that the next case can show the window without a failure.
        host.failing.clear();
        form.hide();
    }
}

} // namespace
