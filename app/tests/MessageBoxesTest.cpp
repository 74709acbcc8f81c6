// The real message boxes: texts, captions, icons, buttons and defaults,
// Qt's own texts in Japanese, and the error guard.
#include "ErrorGuard.h"
#include "Fonts.h"
#include "MessageBoxes.h"
#include "StartUp.h"

#include "Errors.h"
#include "MainWindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct BoxCase {
    const char* name;
    std::unique_ptr<QMessageBox> box;
    QString caption;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
};

} // namespace

TEST(MessageBoxes, CaptionsIconsButtonsAndDefaults)
{
    BoxCase cases[] = {
        { "notice", app::MakeNoticeBox("変換対象を選択してください。", "確認", nullptr), "確認",
            QMessageBox::Information, QMessageBox::Ok, QMessageBox::NoButton },
        { "question", app::MakeQuestionBox("よろしいですか？", "最終確認", nullptr), "最終確認", QMessageBox::Warning,
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes },
        { "simple", app::MakeSimpleBox("ヘルプ", nullptr), "ファイル名一括変更ツール", QMessageBox::NoIcon,
            QMessageBox::Ok, QMessageBox::NoButton },
        { "error", app::MakeErrorBox("'a' は整数ではありません"), "ファイル名一括変更ツール", QMessageBox::Critical,
            QMessageBox::Ok, QMessageBox::NoButton },
    };
    for (BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.box->windowTitle(), c.caption);
        EXPECT_EQ(c.box->icon(), c.icon);
        EXPECT_EQ(c.box->standardButtons(), c.buttons);
        if (c.defaultButton != QMessageBox::NoButton) {
            ASSERT_TRUE(c.box->defaultButton());
            EXPECT_EQ(c.box->standardButton(c.box->defaultButton()), c.defaultButton);
        }
    }
    EXPECT_EQ(cases[3].box->text(), "'a' は整数ではありません.");
}

TEST(MessageBoxes, ConfirmIsTrueOnlyForYes)
{
    QWidget parent;
    QFileDialog dialog;
    app::MessageBoxes boxes(parent, dialog);
    for (const auto& [answer, expected] : { std::pair { QMessageBox::Yes, true }, std::pair { QMessageBox::No, false } }) {
        apptest::BoxAnswerer answerer(answer);
        EXPECT_EQ(boxes.confirm("全ての変更を元に戻します。よろしいですか？", "アンドゥ"), expected);
        ASSERT_TRUE(answerer.seen());
        EXPECT_EQ(answerer.seen()->caption, "アンドゥ");
        EXPECT_EQ(answerer.seen()->icon, QMessageBox::Warning);
        EXPECT_EQ(answerer.seen()->defaultButton, QMessageBox::Yes);
    }
    apptest::BoxAnswerer answerer(QMessageBox::Ok);
    boxes.inform("/opt/spi/", "About SUSIE Plug-in Dir");
    ASSERT_TRUE(answerer.seen());
    EXPECT_EQ(answerer.seen()->text, "/opt/spi/");
    EXPECT_EQ(answerer.seen()->icon, QMessageBox::Information);
}

TEST(StartUp, QtSpeaksJapaneseAndTheDesignFaceIsJapanese)
{
    app::PrepareApplication(*qApp);
    auto box = app::MakeQuestionBox("?", "確認", nullptr);
    EXPECT_EQ(box->button(QMessageBox::Yes)->text(), "はい(&Y)");
    EXPECT_EQ(box->button(QMessageBox::No)->text(), "いいえ(&N)");

    ASSERT_FALSE(QFontDatabase::families(QFontDatabase::Japanese).isEmpty()) << "no Japanese font installed";
    const QFontInfo face(app::DesignFont(13));
    EXPECT_TRUE(QFontDatabase::families(QFontDatabase::Japanese).contains(face.family())) << face.family().toStdString();
}

TEST(ErrorGuard, ShowsTheErrorAndGoesOn)
{
    struct Case {
        const char* name;
        std::function<void()> handler;
        const char* text;
    };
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
    int ran = 0;
    EXPECT_TRUE(app::Guard([&] { ++ran; }));
    EXPECT_EQ(ran, 1);
}
