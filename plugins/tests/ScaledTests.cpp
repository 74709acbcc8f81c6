#include "plugins/spi_common.h"
#include "plugins/tests/Fixtures.h"

namespace spitest {
namespace {

    using ScaledTest = testsupport::TempDirTest;

    // The picture of w x h fitted into the box: what a scaled picture must
    // at least cover (as a real number, so no rounding hides a short side).
    bool covers(const Picture& p, Size full, Size box)
    {
        const double fit
            = std::min({ 1.0, double(box.width) / full.width, double(box.height) / full.height });
        return p.width >= full.width * fit - 1e-9 && p.height >= full.height * fit - 1e-9;
    }

    // The quadrant colours at the centres of the quadrants of a picture.
    void expectQuadrants(const Picture& p, int tolerance)
    {
        const int w = p.width, h = p.height;
        EXPECT_TRUE(near(p.at(w / 4, h / 4), Red, tolerance));
        EXPECT_TRUE(near(p.at(3 * w / 4, h / 4), Green, tolerance));
        EXPECT_TRUE(near(p.at(w / 4, 3 * h / 4), Blue, tolerance));
        EXPECT_TRUE(near(p.at(3 * w / 4, 3 * h / 4), Yellow, tolerance));
    }

    // The JPEG decoder's own scaling: the smallest of 1/1, 1/2, 1/4 and 1/8
    // that still covers the box, each side rounded up.
    TEST_F(ScaledTest, JpegTakesTheSmallestDecoderScaleThatCoversTheBox)
    {
        const Size full { 402, 242 };
        const std::string path = dir.write("big.jpg", encodeJpeg(Image::quadrants(full.width, full.height)));
        const struct {
            Size box;
            Size expected;
        } cases[] = {
            { { 1000, 1000 }, { 402, 242 } }, // the picture fits: whole
            { { 402, 242 }, { 402, 242 } },
            { { 401, 1000 }, { 402, 242 } }, // a pixel short of the width: 1/2 would not cover
            { { 201, 121 }, { 201, 121 } },
            { { 150, 1000 }, { 201, 121 } }, // 1/2 covers, 1/4 (101 wide) would not
            { { 100, 60 }, { 101, 61 } }, { { 67, 40 }, { 101, 61 } }, // 1/6 would fit; the decoder has 1/4
            { { 50, 30 }, { 51, 31 } }, { { 1000, 30 }, { 51, 31 } }, // the height limits
            { { 1, 1 }, { 51, 31 } }, // 1/8 is the smallest
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.box.width) + "x" + std::to_string(c.box.height));
            Picture picture;
            ASSERT_EQ(plugin("jpeg").scaled(path, c.box.width, c.box.height, picture), 0);
            EXPECT_EQ(picture.width, c.expected.width);
            EXPECT_EQ(picture.height, c.expected.height);
            EXPECT_TRUE(covers(picture, full, c.box));
            expectQuadrants(picture, 24);
        }
    }

    // The turn is applied after the scaling, and the box is measured on the
    // turned picture: for a picture turned a quarter the box's sides swap.
    TEST_F(ScaledTest, JpegIsTurnedAfterScaling)
    {
        const Image image = Image::quadrants(402, 242);
        for (const Turn& c : turns) {
            SCOPED_TRACE(c.orientation);
            const std::string path = dir.write("turned.jpg", encodeJpeg(image, c.orientation));
            // Upright 402 x 242 shrinks by 5 into 70 x 110, so by 1/4; turned,
            // 242 x 402 shrinks by 3, so by 1/2.
            const bool turned = c.orientation >= 5;
            Picture picture;
            ASSERT_EQ(plugin("jpeg").scaled(path, 70, 110, picture), 0);
            EXPECT_EQ(picture.width, turned ? 121 : 101);
            EXPECT_EQ(picture.height, turned ? 201 : 61);
            const int w = picture.width, h = picture.height;
            EXPECT_TRUE(near(picture.at(2, 2), c.topLeft, 24));
            EXPECT_TRUE(near(picture.at(w - 3, 2), c.topRight, 24));
            EXPECT_TRUE(near(picture.at(2, h - 3), c.bottomLeft, 24));
        }
    }

    struct PluginCase {
        const char* name;
        const char* plugin;
        std::function<std::string(const Image&)> make;
        int tolerance;
    };

    const PluginCase pluginCases[] = {
        { "jpeg", "jpeg", [](const Image& i) { return encodeJpeg(i); }, 24 },
        { "jpegprogressive", "jpeg", [](const Image& i) { return encodeProgressiveJpeg(i); }, 24 },
        { "png", "png", [](const Image& i) { return encodePng(i, PngKind::Rgba8); }, 0 },
        { "png16i", "png", [](const Image& i) { return encodePng(i, PngKind::Rgb16Interlaced); }, 0 },
        { "pngpal", "png", [](const Image& i) { return encodePng(i, PngKind::Palette); }, 0 },
        { "gif", "gif", [](const Image& i) { return encodeGif({ i }); }, 0 },
        { "tiff", "tiff", [](const Image& i) { return encodeTiff({ i }); }, 0 },
        { "tiffalpha", "tiff", [](const Image& i) { return encodeTiff({ i }, true); }, 0 },
        { "tiffstrip", "tiff", [](const Image& i) { return encodeTiff({ i }, false, 0); }, 0 },
        { "tiffstripalpha", "tiff", [](const Image& i) { return encodeTiff({ i }, true, 0); }, 0 },
        { "webplossless", "webp", [](const Image& i) { return encodeWebp(i, true, false); }, 0 },
        { "webplossy", "webp", [](const Image& i) { return encodeWebp(i, false, false); }, 40 },
        { "webpalpha", "webp", [](const Image& i) { return encodeWebp(i, true, true); }, 0 },
        { "heic", "heif", [](const Image& i) { return encodeHeif(i, HeifCodec::Hevc); }, 40 },
        { "avif", "heif", [](const Image& i) { return encodeHeif(i, HeifCodec::Av1); }, 40 },
    };

    class ScaledExportTest : public testsupport::TempDirTest,
                             public testing::WithParamInterface<PluginCase> { };

    // Every plug-in's scaled picture covers the box, keeps the proportions
    // and the colours, is never larger than the picture, and for a box that
    // holds the whole picture is exactly what GetPicture hands over.
    TEST_P(ScaledExportTest, CoversTheBox)
    {
        const PluginCase& c = GetParam();
        const Size full { 160, 100 };
        const std::string path
            = dir.write(std::string("scaled.") + c.name, c.make(Image::quadrants(160, 100)));
        const SpiPlugin& spi = plugin(c.plugin);
        Picture whole;
        ASSERT_EQ(spi.picture(path, whole), 0);
        ASSERT_EQ(whole.width, full.width);
        ASSERT_EQ(whole.height, full.height);

        const Size boxes[]
            = { { 1000, 1000 }, { 160, 100 }, { 80, 80 }, { 40, 100 }, { 23, 17 }, { 7, 300 }, { 1, 1 } };
        for (const Size box : boxes) {
            SCOPED_TRACE(std::to_string(box.width) + "x" + std::to_string(box.height));
            Picture picture;
            ASSERT_EQ(spi.scaled(path, box.width, box.height, picture), 0);
            EXPECT_TRUE(covers(picture, full, box)) << picture.width << "x" << picture.height;
            EXPECT_LE(picture.width, full.width);
            EXPECT_LE(picture.height, full.height);
            // Each side is the whole one shrunk and rounded up: the proportions
            // stay within a pixel's rounding.
            EXPECT_NEAR(double(picture.width) * full.height / full.width, picture.height, 1.0)
                << picture.width << "x" << picture.height;
            if (box.width >= full.width && box.height >= full.height) {
                EXPECT_EQ(picture.bits, whole.bits);
            }
            if (picture.width >= 8 && picture.height >= 8)
                expectQuadrants(picture, c.tolerance);
        }
    }

    INSTANTIATE_TEST_SUITE_P(Formats, ScaledExportTest, testing::ValuesIn(pluginCases),
        [](const testing::TestParamInfo<PluginCase>& info) { return std::string(info.param.name); });

    // The reduction by a whole factor averages each block, the smaller blocks
    // at the right and bottom edges by what they hold: a 9 x 7 checkerboard
    // halved is mid-grey inside, and its last pixel is the black corner alone.
    TEST_F(ScaledTest, ReductionAveragesEachBlock)
    {
        Image checker { 9, 7, {} };
        for (int y = 0; y < checker.height; ++y)
            for (int x = 0; x < checker.width; ++x)
                checker.pixels.push_back((x + y) % 2 ? Rgba { 255, 255, 255, 255 } : Rgba { 0, 0, 0, 255 });
        const Rgba grey { 128, 128, 128, 255 };
        const Rgba black { 0, 0, 0, 255 };
        const struct {
            const char* name;
            const char* plugin;
            std::string bytes;
        } cases[] = {
            { "checker.png", "png", encodePng(checker, PngKind::Rgba8) },
            { "checker.gif", "gif", encodeGif({ checker }) },
            { "checker.tif", "tiff", encodeTiff({ checker }) },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            Picture picture;
            ASSERT_EQ(plugin(c.plugin).scaled(dir.write(c.name, c.bytes), 4, 3, picture), 0);
            ASSERT_EQ(picture.width, 5);
            ASSERT_EQ(picture.height, 4);
            EXPECT_TRUE(near(picture.at(0, 0), grey, 0));
            EXPECT_TRUE(near(picture.at(3, 2), grey, 0));
            EXPECT_TRUE(near(picture.at(4, 0), grey, 0)); // a block one pixel wide
            EXPECT_TRUE(near(picture.at(0, 3), grey, 0)); // a block one pixel high
            EXPECT_TRUE(near(picture.at(4, 3), black, 0)); // the corner pixel (8, 6) alone
        }
    }

    // A TIFF of tall strips is read a scan line at a time, one of thin strips
    // through libtiff's RGBA reader: both show the same picture, with its
    // alpha over white and flipped as its orientation tag says.
    TEST_F(ScaledTest, TiffStripsTallOrThinShowTheSamePicture)
    {
        Image image = Image::quadrants(70, 100);
        for (size_t i = 0; i < image.pixels.size(); ++i)
            if (i % 70 >= 50)
                image.pixels[i].a = 128;
        const Rgba halfGreen = halfOverWhite(Green), halfYellow = halfOverWhite(Yellow);
        const struct {
            int orientation;
            Rgba topLeft;
            Rgba bottomRight;
        } cases[] = { { 1, Red, halfYellow }, { 2, halfGreen, Blue }, { 3, halfYellow, Red },
            { 4, Blue, halfGreen } };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.orientation);
            Picture thin, tall;
            ASSERT_EQ(
                plugin("tiff").scaled(
                    dir.write("thin.tif", encodeTiff({ image }, true, 4, c.orientation)), 1000, 1000, thin),
                0);
            ASSERT_EQ(
                plugin("tiff").scaled(
                    dir.write("tall.tif", encodeTiff({ image }, true, 0, c.orientation)), 1000, 1000, tall),
                0);
            ASSERT_EQ(tall.width, 70);
            ASSERT_EQ(tall.height, 100);
            ASSERT_EQ(thin.width, 70);
            ASSERT_EQ(thin.height, 100);
            for (int y = 0; y < 100; y += 3)
                for (int x = 0; x < 70; x += 3) {
                    const Bgr p = thin.at(x, y);
                    ASSERT_TRUE(
                        near(tall.at(x, y), Rgba { uint8_t(p.r), uint8_t(p.g), uint8_t(p.b), 255 }, 1))
                        << "at " << x << "," << y;
                }
            EXPECT_TRUE(near(tall.at(2, 2), c.topLeft, 1));
            EXPECT_TRUE(near(tall.at(67, 97), c.bottomRight, 1));
        }
    }

    // A GIF frame on a larger white screen: the reduced screen keeps the
    // frame in its place and the rest white.
    TEST_F(ScaledTest, GifScreenIsReducedAroundItsFrame)
    {
        Image frame { 40, 20, {} };
        frame.pixels.assign(40 * 20, Red);
        const std::string path = dir.write("screen.gif", encodeGif({ frame }, { 200, 100, 80, 40 }));
        Picture picture;
        ASSERT_EQ(plugin("gif").scaled(path, 20, 20, picture), 0);
        ASSERT_EQ(picture.width, 20); // shrunk by 10
        ASSERT_EQ(picture.height, 10);
        const Rgba white { 255, 255, 255, 255 };
        EXPECT_TRUE(near(picture.at(0, 0), white, 0));
        EXPECT_TRUE(near(picture.at(7, 3), white, 0));
        EXPECT_TRUE(near(picture.at(8, 4), Red, 0));
        EXPECT_TRUE(near(picture.at(11, 5), Red, 0));
        EXPECT_TRUE(near(picture.at(12, 6), white, 0));
        EXPECT_TRUE(near(picture.at(19, 9), white, 0));
    }

    // A box without area is a caller's mistake; nothing is handed over.
    TEST_F(ScaledTest, AnEmptyBoxIsRefused)
    {
        const std::string path = dir.write("q.png", encodePng(Image::quadrants(16, 8), PngKind::Rgba8));
        for (const Size box : { Size { 0, 10 }, Size { 10, 0 }, Size { -1, 5 }, Size { 5, -1 } }) {
            Picture picture;
            EXPECT_EQ(plugin("png").scaled(path, box.width, box.height, picture), spi::BadArgument)
                << box.width << "x" << box.height;
        }
    }

} // namespace
} // namespace spitest
