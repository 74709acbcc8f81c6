// The preview window as the main window drives it, with the program's
// plug-ins (loaded from the program's folder, which the settings name, when
// TForm1 is shown).
#include "app/tests/MainWindowFixture.h"

#include "preview/ImagePreview.h"
#include "preview/StretchImage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QTest>

namespace {

class PreviewWindowTest : public apptest::MainWindowTest {
protected:
    // Starts the main window with the preview kept shown or hidden as the
    // test left it, and back at its designed width after the settings.
    TForm1& start(const std::vector<std::string>& arguments = {})
    {
        writeSettings(std::string("[SPI PASS]\nPASS=" RENUMBRA_PLUGIN_DIR "\n[IMG VIEW]\nIMGFLG=")
            + (Form3->isVisible() ? "1" : "0") + "\n");
        TForm1& main = MainWindowTest::start(arguments);
        awaitPicture();
        Form3->resize(TForm3::DesignClientWidth, Form3->height());
        return main;
    }
    // Handles events until the picture asked for last is shown.
    void awaitPicture()
    {
        QElapsedTimer clock;
        clock.start();
        while (form->preview() && form->preview()->waiting() && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }

    // A PNG picture of the given size in the temporary folder.
    std::string picture(const std::string& name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const std::string path = dir / name;
        EXPECT_TRUE(image.save(QString::fromLocal8Bit(path.c_str()), "PNG"));
        return path;
    }
    void keyDown()
    {
        QTest::keyClick(form->SG1, Qt::Key_Down);
        awaitPicture();
    }
    void keyUp()
    {
        QTest::keyClick(form->SG1, Qt::Key_Up);
        awaitPicture();
    }
    QString caption() const { return Form3->windowTitle(); }
    static QString title(const std::string& path) { return QString::fromLocal8Bit(path.c_str()); }
};

TEST_F(PreviewWindowTest, HiddenPreviewIgnoresRowChangesAndK4ShowsTheCurrentRow)
{
    const std::string a = picture("a.png", 640, 480);
    const std::string b = picture("b.png", 300, 600);
    start({ a, b });
    form->SG1->setFocus();
    keyDown();
    ASSERT_EQ(table().currentRow(), 2);
    EXPECT_EQ(caption(), QString::fromUtf8("イメージ"));
    EXPECT_EQ(Form3->Image1->Tag(), 13636);
    EXPECT_TRUE(Form3->Image1->picture().isNull());

    form->K4->trigger();
    awaitPicture();
    ASSERT_TRUE(Form3->isVisible());
    EXPECT_EQ(caption(), title(b));
    EXPECT_EQ(Form3->Image1->Tag(), 5000);
    EXPECT_EQ(Form3->size(), QSize(300, 600));

    keyUp();
    EXPECT_EQ(caption(), title(a));
    EXPECT_EQ(Form3->Image1->Tag(), 13333);
    EXPECT_EQ(Form3->size(), QSize(300, 225));
    EXPECT_TRUE(Form3->Image1->isVisible());
}

TEST_F(PreviewWindowTest, ConversionShowsTheFileUnderItsNewName)
{
    const std::string a = picture("a.png", 640, 480);
    Form3->show();
    start({ a });
    EXPECT_EQ(caption(), title(a)); // the first RefreshStatus

    form->Edit1->setText("P");
    form->Edit2->setText("1");
    form->Edit3->setText("2");
    dialogs.answers = { true };
    form->Button2->click();
    awaitPicture();
    ASSERT_EQ(cell(core::FileTable::Result, 1), "P01.png");
    EXPECT_EQ(caption(), title(dir / "P01.png"));
    EXPECT_TRUE(Form3->Image1->isVisible());
    EXPECT_EQ(Form3->Image1->Tag(), 13333);
}

TEST_F(PreviewWindowTest, ClearedListLeavesThePlainCaption)
{
    Form3->show();
    start({ picture("a.png", 300, 600) });
    ASSERT_EQ(Form3->Image1->Tag(), 5000);

    // "選択" on a full table: Yes to clearing it, then no file chosen.
    dialogs.answers = { true };
    form->Button1->click();
    ASSERT_TRUE(table().isEmpty());
    EXPECT_EQ(caption(), QString::fromUtf8("イメージ"));
    EXPECT_FALSE(Form3->Image1->isVisible());
    EXPECT_EQ(Form3->Image1->Tag(), 13636);
    EXPECT_EQ(Form3->size(), QSize(300, 220));
}

TEST_F(PreviewWindowTest, UnreadableBitmapShowsTheErrorBoxAndKeepsThePicture)
{
    const std::string a = picture("a.png", 640, 480);
    Form3->show();
    start({ a, dir.write("bad.bmp", "no bitmap here") });
    form->SG1->setFocus();

    apptest::BoxAnswerer answerer(QMessageBox::Ok);
    keyDown();
    ASSERT_TRUE(answerer.seen());
    EXPECT_EQ(answerer.seen()->text, QString::fromUtf8("ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です."));
    EXPECT_EQ(caption(), title(a));
    EXPECT_TRUE(Form3->Image1->isVisible());
    EXPECT_EQ(Form3->Image1->Tag(), 13333);
    EXPECT_EQ(Form3->Image1->picture().size(), QSize(640, 480));
}

} // namespace
