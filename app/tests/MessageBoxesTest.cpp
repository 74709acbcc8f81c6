// The real message boxes: texts, captions, icons, buttons and defaults,
// Qt's own texts in Japanese, and the error guard.
#include "app/MessageBoxes.h"
#include "app/StartUp.h"
#include "ui/ErrorGuard.h"
#include "ui/Fonts.h"

#include "app/tests/MainWindowFixture.h"
#include "core/Errors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A built box with what is expected of it. The case owns its box. NoButton as the default means
// that the default is not checked for that box.
struct BoxCase {
    const char* name;
    std::unique_ptr<QMessageBox> box;
    QString caption;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
};

// The open dialog exists only from "選択" until it closes, opens in the
// settings' folder and then where it was last left, and fills the table.
TEST(OpenDialog, IsMadeWhenNeededAndLetGoWhenItCloses)
{
    // Three separate folders keep the sources apart: one for the settings file, one that the
    // settings name as the last folder, and one that only the chosen file lies in.
    testsupport::TempDir settings, photos, other;
    photos.write("a.jpg");
    const std::string chosen = other.write("c.jpg");
    settings.write("Renumbra.ini", "[LAST DIR]\nDIR=" + photos.path() + "/\n");
    TForm1 form({}); // its own message boxes and dialog
    form.setSettingsFile(settings / "Renumbra.ini");
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(form.findChildren<QFileDialog*>().isEmpty()) << "made before it was needed";

    // The steps build on each other and cannot be reordered. Cancelling leaves the folder alone,
    // so the second step still opens in photos. Choosing c.jpg moves it, so the third opens in the
    // other folder. The last row is blank because the list is cleared before the dialog opens,
    // even if the dialog is then cancelled.
    const struct {
        const char* name;
        std::vector<std::string> choose; // none: cancel
        std::string opensIn;
        std::string firstRow;
    } steps[] = {
        { "cancelled in the settings' folder", {}, photos.path() + "/", "" },
        { "a file chosen from another folder", { chosen }, photos.path() + "/", chosen },
        { "cleared, then opens again where it was left", {}, other.path() + "/", "" },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // A table that holds files asks first whether to clear it.
        apptest::BoxAnswerer clear(QMessageBox::Yes);
        // Both answerers stand ready before the click, because the click does not return until the
        // dialogs have been closed.
        apptest::FileDialogAnswerer answerer(step.choose);
        form.Button1->click();
        ASSERT_TRUE(answerer.seen());
        EXPECT_EQ(answerer.seen()->name, "OpenDialog1");
        EXPECT_TRUE(answerer.seen()->parentedToMainWindow);
        EXPECT_EQ(answerer.seen()->folder, step.opensIn);
        EXPECT_EQ(form.table().cell(core::FileTable::Path, 1), step.firstRow);
        // Gives pending events a chance to run before looking for a dialog that should be gone.
        QApplication::processEvents();
        EXPECT_TRUE(form.findChildren<QFileDialog*>().isEmpty()) << "kept after it closed";
    }
}

// Names typed into the open dialog's name field, one key at a time as a
// user types them, and Enter. Every showing, a cancelled one before it or
// not, loads the files typed in the order typed.
TEST(OpenDialog, EveryShowingLoadsTheNamesTypedInTheirOrder)
{
    testsupport::TempDir settings, state, photos;
    // Points the per-user state folder at an empty temporary one before the window exists, so a
    // state kept in the user's own home cannot change what the dialog does.
    setenv("XDG_STATE_HOME", state.path().c_str(), 1);
    for (const char* name : { "a.jpg", "b.jpg", "c.jpg" })
        photos.write(name);
    settings.write("Renumbra.ini", "[LAST DIR]\nDIR=" + photos.path() + "/\n");
    TForm1 form({}); // its own message boxes and dialog
    form.setSettingsFile(settings / "Renumbra.ini");
    form.show();
    QApplication::processEvents();
    // A cancelled showing expects no names at all, since the list was cleared on the way to the
    // dialog. The repeated pair of names has a cancelled showing in between, and the pair is typed
    // against alphabetical order, so a sorted result would fail.
    const struct {
        const char* typed; // nullptr: cancel
        std::vector<std::string> names;
    } showings[] = {
        { "\"b.jpg\" \"a.jpg\"", { "b.jpg", "a.jpg" } },
        { nullptr, {} },
        { "\"b.jpg\" \"a.jpg\"", { "b.jpg", "a.jpg" } },
        { nullptr, {} },
        { "\"c.jpg\" \"a.jpg\" \"b.jpg\"", { "c.jpg", "a.jpg", "b.jpg" } },
        { "b.jpg", { "b.jpg" } },
    };
    int showing = 0;
    for (const auto& s : showings) {
        // The same text is typed in more than one showing, so the trace gives its number.
        SCOPED_TRACE(showing++);
        apptest::BoxAnswerer clear(QMessageBox::Yes);
        bool answered = false;
        const char* typed = s.typed;
        // The handler runs inside the click below, while the dialog is open. It reports back
        // through answered, so a dialog that never came is told from one that loaded nothing.
        apptest::AnswerNextModal<QFileDialog>([&answered, typed](QFileDialog& dialog) {
            answered = true;
            if (!typed) {
                dialog.reject();
                return;
            }
            auto* field = dialog.findChild<QLineEdit*>("fileNameEdit");
            // A failed ASSERT in a lambda leaves only the lambda, not the test.
            ASSERT_TRUE(field);
            field->setFocus();
            // Events run between the keys, so anything the dialog does in answer to a changed text
            // happens after each letter and not once for the finished line.
            for (const char* key = typed; *key; ++key) {
                QTest::keyClick(field, *key);
                QApplication::processEvents();
            }
            QTest::qWait(200); // a user reads what they typed
            QTest::keyClick(field, Qt::Key_Return);
            if (dialog.isVisible())
                dialog.reject(); // the test fails below, not hangs
        });
        form.Button1->click();
        ASSERT_TRUE(answered);
        std::vector<std::string> paths;
        for (const std::string& name : s.names)
            paths.push_back(photos / name);
        std::vector<std::string> loaded;
        // Starts at 1 to pass over the heading. Blank cells are skipped because an empty list
        // keeps one blank row, which would otherwise count as a loaded file.
        for (int r = 1; r < form.table().rowCount(); ++r)
            if (!form.table().cell(core::FileTable::Path, r).empty())
                loaded.push_back(form.table().cell(core::FileTable::Path, r));
        EXPECT_EQ(loaded, paths);
    }
    unsetenv("XDG_STATE_HOME");
}

} // namespace

// The boxes are only built and inspected, never shown, so no answerer is needed.
TEST(MessageBoxes, CaptionsIconsButtonsAndDefaults)
{
    BoxCase cases[] = {
        { "notice", app::MakeNoticeBox("変換対象を選択してください。", "確認", nullptr), "確認",
            QMessageBox::Information, QMessageBox::Ok, QMessageBox::NoButton },
        { "question", app::MakeQuestionBox("よろしいですか？", "最終確認", nullptr), "最終確認",
            QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes },
        { "simple", app::MakeSimpleBox("ヘルプ", nullptr), "ファイル名一括変更ツール", QMessageBox::NoIcon,
            QMessageBox::Ok, QMessageBox::NoButton },
        { "error", app::MakeErrorBox("'a' は整数ではありません"), "ファイル名一括変更ツール",
            QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton },
    };
    for (BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.box->windowTitle(), c.caption);
        EXPECT_EQ(c.box->icon(), c.icon);
        EXPECT_EQ(c.box->standardButtons(), c.buttons);
        // defaultButton() returns the button widget, and standardButton() maps it back to the
        // value in the table. The pointer is asserted before it is used for that.
        if (c.defaultButton != QMessageBox::NoButton) {
            ASSERT_TRUE(c.box->defaultButton());
            EXPECT_EQ(c.box->standardButton(c.box->defaultButton()), c.defaultButton);
        }
    }
    // The text was passed in without a full stop: the error box adds one. The index relies on the
    // error case staying fourth in the list.
    EXPECT_EQ(cases[3].box->text(), "'a' は整数ではありません.");
}

TEST(MessageBoxes, ConfirmIsTrueOnlyForYes)
{
    // Declared before the boxes that refer to it, so it is destroyed after them.
    QWidget parent;
    app::MessageBoxes boxes(parent);
    for (const auto& [answer, expected] :
        { std::pair { QMessageBox::Yes, true }, std::pair { QMessageBox::No, false } }) {
        apptest::BoxAnswerer answerer(answer);
        EXPECT_EQ(boxes.confirm("全ての変更を元に戻します。よろしいですか？", "アンドゥ"), expected);
        ASSERT_TRUE(answerer.seen());
        EXPECT_EQ(answerer.seen()->caption, "アンドゥ");
        EXPECT_EQ(answerer.seen()->icon, QMessageBox::Warning);
        // Yes is the default in both rounds, whichever button is then pressed: the answer comes
        // from the button and not from the default.
        EXPECT_EQ(answerer.seen()->defaultButton, QMessageBox::Yes);
    }
    apptest::BoxAnswerer answerer(QMessageBox::Ok);
    boxes.inform("/opt/spi/", "About SUSIE Plug-in Dir");
    ASSERT_TRUE(answerer.seen());
    EXPECT_EQ(answerer.seen()->text, "/opt/spi/");
    EXPECT_EQ(answerer.seen()->icon, QMessageBox::Information);
}

// Prepares the test's own application object and then looks at what Qt itself supplies: the
// captions of the Yes and No buttons are not set by the box's caller.
TEST(StartUp, QtSpeaksJapaneseAndTheDesignFaceIsJapanese)
{
    app::PrepareApplication(*qApp);
    auto box = app::MakeQuestionBox("?", "確認", nullptr);
    EXPECT_EQ(box->button(QMessageBox::Yes)->text(), "はい(&Y)");
    EXPECT_EQ(box->button(QMessageBox::No)->text(), "いいえ(&N)");

    // Checked first because without a Japanese font on the machine the next check would fail for a
    // reason that has nothing to do with the design font.
    ASSERT_FALSE(QFontDatabase::families(QFontDatabase::Japanese).isEmpty()) << "no Japanese font installed";
    // QFontInfo tells which font was really matched, while QFont would only repeat the family that
    // was asked for.
    const QFontInfo face(app::DesignFont(13));
    EXPECT_TRUE(QFontDatabase::families(QFontDatabase::Japanese).contains(face.family()))
        << face.family().toStdString();
}

// Guard() returns false when the handler threw and true when it ran through. In the first case the
// error has already been shown by the time it returns.
TEST(ErrorGuard, ShowsTheErrorAndGoesOn)
{
    struct Case {
        const char* name;
        std::function<void()> handler;
        const char* text;
    };
    // One case for each kind of throw. A message gets a full stop, so "disk full" is shown as
    // "disk full.", and a thrown 42 carries no message and gets a fixed text.
    const Case cases[] = {
        { "user error", [] { core::ThrowNotAnInteger("x"); }, "'x' は整数ではありません." },
        { "standard exception", [] { throw std::runtime_error("disk full"); }, "disk full." },
        { "anything else", [] { throw 42; }, "不明なエラーです." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apptest::BoxAnswerer answerer(QMessageBox::Ok);
        EXPECT_FALSE(app::Guard(c.handler));
        ASSERT_TRUE(answerer.seen());
        EXPECT_EQ(answerer.seen()->text, c.text);
        EXPECT_EQ(answerer.seen()->caption, "ファイル名一括変更ツール");
        EXPECT_EQ(answerer.seen()->icon, QMessageBox::Critical);
        EXPECT_EQ(answerer.seen()->buttons, QMessageBox::Ok);
    }
    // A handler that does not throw runs exactly once. No answerer is set up here, as no box is
    // expected.
    int ran = 0;
    EXPECT_TRUE(app::Guard([&] { ++ran; }));
    EXPECT_EQ(ran, 1);
}
