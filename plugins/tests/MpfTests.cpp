#include "plugins/tests/Fixtures.h"
#include "tests/support/HostileFiles.h"

namespace spitest {
namespace {

    using MpfTest = testsupport::TempDirTest;

    Image solid(int width, int height, Rgba colour)
    {
        return { width, height, std::vector<Rgba>(static_cast<size_t>(width) * height, colour) };
    }

    // A 1600 x 1200 picture of quadrants carrying a 400 x 300 preview of
    // flat blue, so that what was decoded shows in the pixels. The preview
    // is taken when it covers the box; otherwise, and for the whole
    // picture, the picture is decoded.
    TEST_F(MpfTest, TheLargePreviewIsDecodedWhenItCoversTheBox)
    {
        const std::string path = dir.write("camera.jpg",
            testsupport::jpegWithMpfPreview(
                encodeJpeg(Image::quadrants(1600, 1200)), encodeJpeg(solid(400, 300, Blue))));
        const struct {
            Size box;
            bool preview;
            Size expected;
        } cases[] = {
            { { 400, 400 }, true, { 400, 300 } }, // the preview fits the box exactly
            { { 200, 1000 }, true, { 200, 150 } }, // halved by the decoder
            { { 1000, 300 }, true, { 400, 300 } }, // the height limits
            { { 401, 1000 }, false, { 800, 600 } }, // a pixel short: the picture at 1/2
            { { 800, 800 }, false, { 800, 600 } },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.box.width) + "x" + std::to_string(c.box.height));
            Picture picture;
            ASSERT_EQ(plugin("jpeg").scaled(path, c.box.width, c.box.height, picture), 0);
            EXPECT_EQ(picture.width, c.expected.width);
            EXPECT_EQ(picture.height, c.expected.height);
            const Bgr topLeft = picture.at(picture.width / 4, picture.height / 4);
            EXPECT_TRUE(near(topLeft, c.preview ? Blue : Red, 24));
        }
        Picture whole;
        ASSERT_EQ(plugin("jpeg").picture(path, whole), 0);
        EXPECT_EQ(whole.width, 1600);
        EXPECT_TRUE(near(whole.at(400, 300), Red, 24));
        SpiPictureInfo info {};
        ASSERT_EQ(plugin("jpeg").info(path, info), 0);
        EXPECT_EQ(info.width, 1600); // the picture's size, whatever is decoded
    }

    // The preview is turned by the picture's Exif orientation, the box
    // being measured on the turned picture.
    TEST_F(MpfTest, ThePreviewTakesThePicturesTurn)
    {
        const Image preview = Image::quadrants(400, 300);
        const std::string path = dir.write("turned.jpg",
            testsupport::jpegWithMpfPreview(encodeJpeg(solid(1600, 1200, Blue), 6), encodeJpeg(preview)));
        Picture picture;
        ASSERT_EQ(plugin("jpeg").scaled(path, 300, 400, picture), 0);
        ASSERT_EQ(picture.width, 300);
        ASSERT_EQ(picture.height, 400);
        // Orientation 6 turns the stored top-left (red) to the top right.
        EXPECT_TRUE(near(picture.at(300 - 40, 40), Red, 24));
        EXPECT_TRUE(near(picture.at(40, 40), Blue, 24));
    }

    // Previews that would not show the picture are passed over: of other
    // proportions, of another kind of MP image, or no smaller than the
    // picture itself.
    TEST_F(MpfTest, PreviewsThatAreNotThePictureAreIgnored)
    {
        const std::string main = encodeJpeg(Image::quadrants(1600, 1200));
        const struct {
            const char* name;
            std::string preview;
            uint32_t type;
        } cases[] = {
            { "square", encodeJpeg(solid(400, 400, Blue)), 0x010002 },
            { "disparity", encodeJpeg(solid(400, 300, Blue)), 0x020002 },
            { "same size", encodeJpeg(solid(1600, 1200, Blue)), 0x010002 },
            { "not a JPEG", std::string(2000, 'x'), 0x010002 },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string path
                = dir.write("other.jpg", testsupport::jpegWithMpfPreview(main, c.preview, c.type));
            Picture picture;
            ASSERT_EQ(plugin("jpeg").scaled(path, 400, 400, picture), 0);
            EXPECT_EQ(picture.width, 400);
            EXPECT_TRUE(near(picture.at(100, 75), Red, 24));
        }
    }

    // Every byte of the MPF block set to each of a few values, and the file
    // cut at every length through it and its preview: the plug-in never
    // reads outside the file (the sanitizer build checks), and a picture
    // that decodes is the picture's or the preview's.
    TEST_F(MpfTest, DamagedMpfBlocksAreReadSafely)
    {
        const std::string main = encodeJpeg(Image::quadrants(160, 120));
        const std::string file = testsupport::jpegWithMpfPreview(main, encodeJpeg(solid(40, 30, Blue)));
        const size_t mpf = file.find("MPF");
        ASSERT_NE(mpf, std::string::npos);
        const auto byte = [&](size_t at) { return static_cast<size_t>(static_cast<uint8_t>(file[at])); };
        const size_t segmentEnd = mpf + (byte(mpf - 2) << 8 | byte(mpf - 1)) - 2;
        for (size_t at = mpf; at < segmentEnd; ++at)
            for (const char value : { '\0', '\x01', '\x7F', '\xFF' }) {
                std::string damaged = file;
                damaged[at] = value;
                const std::string path = dir.write("damaged.jpg", damaged);
                Picture picture;
                if (plugin("jpeg").scaled(path, 40, 40, picture) == 0) {
                    EXPECT_TRUE(picture.width == 40 || picture.width == 80 || picture.width == 160) << at;
                }
            }
        for (size_t length = file.size() - 40 * 30; length < file.size(); length += 7) {
            const std::string path = dir.write("cut.jpg", file.substr(0, length));
            Picture picture;
            plugin("jpeg").scaled(path, 40, 40, picture);
        }
    }

} // namespace
} // namespace spitest
