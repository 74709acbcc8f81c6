/*
 * Checks each picture format end to end through the plug-ins' entry points. A table pairs an
 * encoder with the plug-in that should read its output; one parameterised test encodes the
 * quadrant picture, writes it to a temporary directory, then asks for recognition, size and pixels
 * in that order. Sample points are compared with the source image, within a tolerance that is zero
 * for the lossless entries.
 */
#include "plugins/tests/Fixtures.h"

namespace spitest {
namespace {

    struct DecodeCase {
        const char* name;
        const char* plugin;
        std::function<std::string(const Image&)> make;
        int tolerance; // lossy formats come back close, not equal
        // The encoder kept only the green channel, so the expected pixel has green in all three
        // channels.
        bool grey = false;
    };

    class DecodeTest : public testsupport::TempDirTest, public testing::WithParamInterface<DecodeCase> { };

    // Every plug-in decodes the quadrant picture: the header, the reported size,
    // the colours of each quadrant and of the corners, and the bottom-up rows.
    TEST_P(DecodeTest, DecodesQuadrants)
    {
        const DecodeCase& c = GetParam();
        const Image image = Image::quadrants(FixtureWidth, FixtureHeight);
        const std::string path = dir.write(std::string("picture.") + c.name, c.make(image));
        const SpiPlugin& spi = plugin(c.plugin);

        EXPECT_TRUE(spi.isSupported(path));
        SpiPictureInfo info {};
        // Starts as a non-null pointer, so that the null check below proves the plug-in wrote the
        // field.
        info.hInfo = &info;
        ASSERT_EQ(spi.info(path, info), 0);
        EXPECT_EQ(info.width, FixtureWidth);
        EXPECT_EQ(info.height, FixtureHeight);
        EXPECT_EQ(info.colorDepth, 24);
        EXPECT_EQ(info.hInfo, nullptr);

        Picture picture;
        ASSERT_EQ(spi.picture(path, picture), 0);
        // The size must match before any pixel is looked up, since the points below are derived
        // from the fixture's size.
        ASSERT_EQ(picture.width, FixtureWidth);
        ASSERT_EQ(picture.height, FixtureHeight);
        const int w = FixtureWidth, h = FixtureHeight;
        // The centres of the four quadrants, then one pixel in from each corner. As the quadrants
        // differ in colour, flipped rows or swapped sides show up here.
        const struct {
            int x, y;
        } points[] = { { w / 4, h / 4 }, { 3 * w / 4, h / 4 }, { w / 4, 3 * h / 4 }, { 3 * w / 4, 3 * h / 4 },
            { 1, 1 }, { w - 2, 1 }, { 1, h - 2 }, { w - 2, h - 2 } };
        for (const auto& p : points) {
            Rgba expected = image.at(p.x, p.y);
            if (c.grey)
                expected = { expected.g, expected.g, expected.g, 255 };
            EXPECT_TRUE(near(picture.at(p.x, p.y), expected, c.tolerance)) << "at " << p.x << "," << p.y;
        }
    }

    const DecodeCase decodeCases[] = {
        { "jpg", "jpeg", [](const Image& i) { return encodeJpeg(i); }, 24 },
        { "png", "png", [](const Image& i) { return encodePng(i, PngKind::Rgba8); }, 0 },
        { "png16i", "png", [](const Image& i) { return encodePng(i, PngKind::Rgb16Interlaced); }, 0 },
        { "pngpal", "png", [](const Image& i) { return encodePng(i, PngKind::Palette); }, 0 },
        { "pnggrey", "png", [](const Image& i) { return encodePng(i, PngKind::Grey16); }, 0, true },
        { "gif", "gif", [](const Image& i) { return encodeGif({ i }); }, 0 },
        { "tif", "tiff", [](const Image& i) { return encodeTiff({ i }); }, 0 },
        { "tifalpha", "tiff", [](const Image& i) { return encodeTiff({ i }, true); }, 0 },
        { "webplossless", "webp", [](const Image& i) { return encodeWebp(i, true, false); }, 0 },
        { "webplossy", "webp", [](const Image& i) { return encodeWebp(i, false, false); }, 40 },
        { "webpalpha", "webp", [](const Image& i) { return encodeWebp(i, true, true); }, 0 },
        { "heic", "heif", [](const Image& i) { return encodeHeif(i, HeifCodec::Hevc); }, 40 },
        { "avif", "heif", [](const Image& i) { return encodeHeif(i, HeifCodec::Av1); }, 40 },
    };

    // The case name becomes the test's suffix, so it must be unique and hold only letters, digits
    // or underscores.
    INSTANTIATE_TEST_SUITE_P(Formats, DecodeTest, testing::ValuesIn(decodeCases),
        [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace spitest
