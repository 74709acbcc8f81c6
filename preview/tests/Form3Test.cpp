/*
 * Checks how the preview window ties its height to its width through the aspect value in the image
 * control's tag: the height is width / (tag / 10000), truncated. The tests resize a shown form and
 * read its size back without handling events, so the form has to correct its height within the
 * resize itself. The last test covers the image control's cached scaling.
 */
#include "preview/IMG.h"
#include "preview/StretchImage.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

class Form3Test : public ::testing::Test {
protected:
    // Qt holds back the resize event of a hidden widget until it is shown, so the form must be
    // visible for the resizes below to act at once.
    void SetUp() override { form.show(); }
    TForm3 form;
};

TEST_F(Form3Test, StartsAsDesignedAndFitsTheDefaultProportions)
{
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("イメージ"));
    EXPECT_EQ(form.Image1->objectName(), "Image1");
    EXPECT_EQ(form.Image1->Tag(), 13636);
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    // 300 / 1.3636 = 220.006
    EXPECT_EQ(form.width(), 300);
    EXPECT_EQ(form.height(), 220);
    EXPECT_EQ(form.Image1->geometry(), form.rect());
}

TEST_F(Form3Test, HeightFollowsWidthAndAspect)
{
    struct Case {
        int aspect;
        int width;
        int height;
    } const cases[] = {
        { 13636, 300, 220 }, { 13636, 600, 440 }, { 13333, 300, 225 }, // 225.0056
        { 5000, 300, 600 }, { 10000, 123, 123 }, { 30000, 100, 33 }, // 33.33 truncated
        { 7, 1, 1428 }, // 1428.57 truncated
    };
    for (const Case& c : cases) {
        form.Image1->setTag(c.aspect);
        // Setting the tag alone moves nothing; this resize applies it. The height of 50 matches no
        // expected height, so a form that left it alone would fail each case.
        form.resize(c.width, 50);
        EXPECT_EQ(form.width(), c.width) << c.aspect;
        EXPECT_EQ(form.height(), c.height) << c.aspect << " at " << c.width;
        EXPECT_EQ(form.Image1->geometry(), form.rect());
    }
}

TEST_F(Form3Test, HeightOnlyResizeSpringsBack)
{
    // 219 and 221 lie one pixel either side of the fitted 220.
    for (const int height : { 1, 219, 221, 500 }) {
        form.resize(300, height);
        EXPECT_EQ(form.size(), QSize(300, 220)) << height;
    }
}

TEST_F(Form3Test, AZeroAspectLeavesTheHeightAlone)
{
    // A tag of 0 would be a zero divisor, so the form has to keep the height it is given.
    form.Image1->setTag(0);
    form.resize(300, 321);
    EXPECT_EQ(form.size(), QSize(300, 321));
}

TEST_F(Form3Test, ImageScalesOncePerPictureAndSizeNotPerPaint)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    form.Image1->setPicture(picture);

    const QPixmap& first = form.Image1->scaledPicture();
    EXPECT_EQ(first.size(), QSize(300, 220));
    // The cache key changes with the pixmap's contents, so an equal key after painting shows that
    // nothing was scaled again.
    const qint64 key = first.cacheKey();
    form.Image1->grab();
    form.Image1->repaint();
    EXPECT_EQ(form.Image1->scaledPicture().cacheKey(), key);

    // Stretched, proportions ignored: the whole control shows the picture.
    const QImage shown = form.Image1->grab().toImage();
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(299, 219), QColor(Qt::red));

    form.resize(600, 10);
    EXPECT_EQ(form.Image1->scaledPicture().size(), QSize(600, 440));
    EXPECT_NE(form.Image1->scaledPicture().cacheKey(), key);

    form.Image1->clearPicture();
    EXPECT_TRUE(form.Image1->scaledPicture().isNull());
}

} // namespace
