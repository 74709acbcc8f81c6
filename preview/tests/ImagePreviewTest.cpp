/*
 * Runs the preview window over picture files and the plug-in host, and checks what a row change
 * sets together: the picture and its visibility, the aspect tag, the window size that follows from
 * it, and the caption. The fixture fills a table, selects a row and handles events until the
 * worker's result has arrived; the test then reads the form. One test uses a source of its own
 * that answers at once.
 */
#include "preview/ImagePreview.h"
#include "core/Errors.h"
#include "core/PathParts.h"
#include "preview/IMG.h"
#include "preview/PreviewPixels.h"
#include "preview/SpiPictureSource.h"
#include "preview/StretchImage.h"
#include "preview/tests/PreviewFixture.h"

#include "tests/support/DngFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The caption while the window names no file, as after ResetImage and ClearImage.
const QString Plain = QString::fromUtf8("イメージ");

class PreviewTest : public PreviewFixture {
protected:
    // The colour in the middle of what the window shows.
    QColor shownColour() { return form.Image1->scaledPicture().toImage().pixelColor(10, 10); }
};

TEST_F(PreviewTest, PictureSetsAspectAndClientHeight)
{
    // Both divisions truncate. For 640 x 480 the aspect is 1.33333 x 10000 = 13333, and 300 /
    // 1.3333 = 225.006 gives a height of 225. For 1000 x 30 it is 333333, and 300 / 33.3333 gives
    // 9.
    struct Case {
        const char* name;
        int width, height, aspect, clientHeight;
    } const cases[] = {
        { "p.png", 640, 480, 13333, 225 },
        { "p.jpg", 300, 600, 5000, 600 },
        { "p.bmp", 600, 300, 20000, 150 },
        { "P.JPEG", 1000, 30, 333333, 9 },
    };
    for (const Case& c : cases) {
        const std::string path = picture(c.name, c.width, c.height);
        load({ path });
        // Only the width counts here; the height of 1 is replaced by the one the aspect gives.
        form.resize(300, 1);
        show(1);
        EXPECT_TRUE(form.Image1->isVisible()) << c.width;
        EXPECT_EQ(form.Image1->Tag(), c.aspect) << c.width;
        EXPECT_EQ(form.size(), QSize(300, c.clientHeight)) << c.width;
        EXPECT_EQ(form.windowTitle(), title(path));
        EXPECT_EQ(form.Image1->picture().size(), QSize(c.width, c.height));
        EXPECT_EQ(form.Image1->scaledPicture().size(), form.size());
    }
}

TEST_F(PreviewTest, FileWithoutPictureShowsNoPictureUnderItsPath)
{
    load({ picture("a.png", 640, 480), dir.write("notes.txt", "plain text") });
    // Row 1 comes first so that the window has a picture to lose. A new form already has the tag
    // 13636 and no picture, so showing row 2 alone would prove little.
    show(1);
    show(2);
    EXPECT_FALSE(form.Image1->isVisible());
    EXPECT_TRUE(form.Image1->picture().isNull());
    EXPECT_EQ(form.Image1->Tag(), 13636);
    EXPECT_EQ(form.size(), QSize(300, 220));
    EXPECT_EQ(form.windowTitle(), title(dir / "notes.txt"));
}

TEST_F(PreviewTest, EmptyRowOrHiddenWindowChangesNothing)
{
    const std::string a = picture("a.png", 640, 480);
    load({ a, picture("b.png", 300, 600) });
    show(1);

    // While the window is hidden a row change must not even reach the host: its file stays a.png,
    // and so do the caption and the tag.
    form.hide();
    show(2);
    EXPECT_EQ(host.file(), a);
    EXPECT_EQ(form.windowTitle(), title(a));
    EXPECT_EQ(form.Image1->Tag(), 13333);

    form.show();
    // The new table has no file in row 1, so the window keeps what it showed before.
    table = core::FileTable();
    show(1);
    EXPECT_EQ(host.file(), a);
    EXPECT_EQ(form.windowTitle(), title(a));
    EXPECT_EQ(form.size(), QSize(300, 225));
}

TEST_F(PreviewTest, RenamedAndMovedFilesAreShownWhereTheyAre)
{
    testsupport::TempDir elsewhere;
    const std::string loaded = picture("a.png", 640, 480);
    // Row 2 names a file that does not exist yet. It is written below and moved to the other
    // folder before the row is shown.
    load({ loaded, dir / "b.png" });
    ASSERT_EQ(std::rename(loaded.c_str(), (dir / "x01.png").c_str()), 0);
    // A result without a folder is looked up in the folder of the loaded file. Row 2 holds a full
    // path instead, which is used as it stands.
    table.setCell(core::FileTable::Result, 1, "x01.png");
    picture("b.png", 300, 600, Qt::green);
    ASSERT_EQ(std::rename((dir / "b.png").c_str(), (elsewhere / "b.png").c_str()), 0);
    table.setCell(core::FileTable::Result, 2, elsewhere / "b.png");

    show(1);
    EXPECT_EQ(form.windowTitle(), title(dir / "x01.png"));
    EXPECT_EQ(form.Image1->Tag(), 13333);
    EXPECT_EQ(shownColour(), QColor(Qt::blue));

    show(2, true);
    EXPECT_EQ(form.windowTitle(), title(elsewhere / "b.png"));
    EXPECT_EQ(form.Image1->Tag(), 5000);
    EXPECT_EQ(shownColour(), QColor(Qt::green));
}

TEST_F(PreviewTest, RowWithAMarkShowsNoPictureAndTheMark)
{
    struct Case {
        const char* mark;
        bool darkSide;
        std::string caption;
    } const cases[] = {
        { "変換エラー", false, dir.path() + "/変換エラー" },
        { "UNDOエラー", false, dir.path() + "/UNDOエラー" },
        { "移動エラー", false, dir.path() + "/移動エラー" },
        // In DarkSide column 2 is the path itself.
        { "移動エラー", true, "移動エラー" },
    };
    for (const Case& c : cases) {
        const std::string a = picture("a.png", 640, 480);
        load({ a });
        show(1);
        // The mark sits in the column that otherwise holds the new name, so outside DarkSide the
        // caption joins it to the file's folder as if it were one.
        table.setCell(core::FileTable::Result, 1, c.mark);
        show(1, c.darkSide);
        EXPECT_EQ(host.file(), a) << c.mark; // nothing asked of the host
        EXPECT_FALSE(form.Image1->isVisible()) << c.mark;
        EXPECT_EQ(form.Image1->Tag(), 13636) << c.mark;
        EXPECT_EQ(form.size(), QSize(300, 220)) << c.mark;
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8(c.caption.c_str())) << c.mark;
    }
}

TEST_F(PreviewTest, NativeReadErrorLeavesPictureAndCaption)
{
    const std::string a = picture("a.png", 640, 480, Qt::red);
    load({ a, dir.write("bad.bmp", "not a bitmap") });
    show(1);
    // Unlike the text file in the test above, whose row empties the window, a bitmap that fails to
    // decode leaves row 1's picture, tag, size and caption in place.
    show(2);
    // The fixture's callback collects the error, so nothing is thrown out of show(). The check
    // must stop the test on failure, because front() of an empty vector is undefined.
    ASSERT_EQ(errors.size(), 1u) << "the error arrives with the result";
    EXPECT_THROW(std::rethrow_exception(errors.front()), core::UserError);
    EXPECT_TRUE(form.Image1->isVisible());
    EXPECT_EQ(form.Image1->Tag(), 13333);
    EXPECT_EQ(form.size(), QSize(300, 225));
    EXPECT_EQ(form.windowTitle(), title(a));
    EXPECT_EQ(shownColour(), QColor(Qt::red));
}

TEST_F(PreviewTest, NarrowPictureShowsNoPictureInsteadOfDividingByZero)
{
    // 1 / 20001 × 10000 = 0.49: the aspect value truncates to 0.
    const std::string narrow = picture("narrow.bmp", 1, 20001);
    load({ picture("a.png", 640, 480), narrow });
    show(1);
    show(2);
    EXPECT_FALSE(form.Image1->isVisible());
    EXPECT_EQ(form.Image1->Tag(), 13636);
    EXPECT_EQ(form.size(), QSize(300, 220));
    // The caption moves on to the narrow file, where after a read error it would stay with the old
    // one.
    EXPECT_EQ(form.windowTitle(), title(narrow));
}

TEST_F(PreviewTest, ClearAndResetGiveThePlainWindow)
{
    load({ picture("a.png", 300, 600) });
    show(1);
    form.resize(390, 1); // 780 high: still on the 800-pixel offscreen screen
    ASSERT_EQ(form.size(), QSize(390, 780));

    ImagePreview::ResetImage(form);
    EXPECT_FALSE(form.Image1->isVisible());
    EXPECT_EQ(form.windowTitle(), Plain);
    EXPECT_EQ(form.Image1->Tag(), 13636);
    EXPECT_EQ(form.size(), QSize(390, 780)); // no re-fit

    // ResetImage has just emptied the window, so the row is shown again to give ClearImage
    // something to clear.
    show(1);
    ImagePreview::ClearImage(form);
    EXPECT_FALSE(form.Image1->isVisible());
    EXPECT_EQ(form.windowTitle(), Plain);
    EXPECT_EQ(form.Image1->Tag(), 13636);
    // The two calls leave the same caption and tag and differ in the height: ResetImage kept 780,
    // ClearImage fits it to the default proportions.
    EXPECT_EQ(form.size(), QSize(390, 286)); // 390 / 1.3636
}

// Pictures that no file reader hands over, for the guard against them.
class CraftedSource : public shell::PictureLoading {
public:
    QImage picture;
    // Always has an answer, so the preview shows it within ShowSelectedImage. That is why want()
    // can do nothing and the test handles no events.
    std::optional<shell::PreviewPicture> cached(const std::string&, shell::Size) override
    {
        return ToPreview({ picture, picture.size(), nullptr });
    }
    void want(const std::string&, shell::Size, Done) override { }
    void abandon() override { }
    void readAhead(const std::vector<std::string>&, shell::Size) override { }
};

TEST(CraftedPreviewTest, ZeroHeightPictureShowsTheNoPictureState)
{
    TForm3 form;
    form.show();
    CraftedSource source;
    ImagePreview preview(form, source);
    core::FileTable table;
    table.setCell(core::FileTable::Name, 1, "a.png");
    // No such file is needed, since the source ignores the path.
    table.setCell(core::FileTable::Path, 1, "/p/a.png");

    // A proper picture first, so that the null one that follows has something to replace.
    source.picture = QImage(640, 480, QImage::Format_RGB32);
    preview.ShowSelectedImage(table, false);
    ASSERT_TRUE(form.Image1->isVisible());

    source.picture = QImage(); // width and height 0
    preview.ShowSelectedImage(table, false);
    EXPECT_FALSE(form.Image1->isVisible());
    EXPECT_EQ(form.Image1->Tag(), 13636);
    EXPECT_EQ(form.size(), QSize(300, 220));
    EXPECT_EQ(form.windowTitle(), "/p/a.png");
}

// Camera raw files reach the raw plug-in whatever they are called and in
// whichever order the folder lists the plug-ins: the TIFF plug-in, which
// could read their small first page, leaves them to it.
TEST_F(PreviewTest, CameraRawFilesShowThroughTheRawPlugin)
{
    // Orientation 6 means a quarter turn clockwise for display: the 320 x 200 preview becomes 200
    // x 320, and its lower left corner, blue, comes to the top left.
    const struct {
        const char* name;
        int orientation;
        bool preview;
        QSize size; // the whole preview, or the half-size development without one
        QColor topLeft;
    } cases[] = {
        { "IMG_0001.CR2", 1, true, { 320, 200 }, Qt::red },
        { "IMG_0002.DNG", 6, true, { 200, 320 }, Qt::blue },
        { "DSC_0003.NEF", 1, false, { 32, 20 }, Qt::red },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::DngPicture dng;
        dng.orientation = c.orientation;
        dng.previewInIfd0 = c.orientation == 1; // the first page a preview, or the sensor data
        if (c.preview)
            dng.previewJpeg = testsupport::quadrantJpeg(320, 200);
        const std::string path = dir.write(c.name, testsupport::makeDng(dng));
        load({ path });
        show(1);
        ASSERT_TRUE(form.Image1->isVisible());
        EXPECT_EQ(form.Image1->picture().size(), c.size);
        const QColor shown = form.Image1->picture().pixelColor(2, 2);
        // JPEG loss and raw development shift the colours, so the three channel differences may
        // add up to just under 150. Pure red and pure blue are 510 apart, so a picture turned the
        // wrong way between those two still fails.
        EXPECT_LT(std::abs(shown.red() - c.topLeft.red()) + std::abs(shown.green() - c.topLeft.green())
                + std::abs(shown.blue() - c.topLeft.blue()),
            150)
            << shown.name().toStdString();
    }
}

} // namespace
