#include "plugins/spi_common.h"
#include "plugins/tests/Fixtures.h"

namespace spitest {
namespace {

    using RawTest = testsupport::TempDirTest;
    using testsupport::DngPicture;

    // The sensor picture of every fixture: 64 x 40 sites, so its half-size
    // development is 32 x 20.
    constexpr int SensorWidth = 64;
    constexpr int SensorHeight = 40;

    DngPicture sensor(int previewWidth, int previewHeight, int orientation = 1, bool previewInIfd0 = true)
    {
        DngPicture dng;
        dng.width = SensorWidth;
        dng.height = SensorHeight;
        dng.orientation = orientation;
        if (previewWidth > 0)
            dng.previewJpeg = encodeJpeg(Image::quadrants(previewWidth, previewHeight));
        dng.previewInIfd0 = previewInIfd0;
        return dng;
    }

    // Checks a picture of the quadrants turned so that topLeft and topRight
    // show at the top; the bottom corners follow from the turn.
    void expectQuadrants(const Picture& picture, Rgba topLeft, Rgba topRight)
    {
        const int w = picture.width, h = picture.height;
        EXPECT_TRUE(near(picture.at(w / 4, h / 4), topLeft, 50));
        EXPECT_TRUE(near(picture.at(3 * w / 4, h / 4), topRight, 50));
        EXPECT_TRUE(near(picture.at(1, 1), topLeft, 50));
        EXPECT_TRUE(near(picture.at(w - 2, 1), topRight, 50));
    }

    struct SourceCase {
        const char* name;
        DngPicture dng;
        int width, height; // what the plug-in hands over
    };

    // The plain calls hand over the largest picture the plug-in makes: the
    // whole preview when it is at least as large as the half-size
    // development, which takes its place otherwise.
    TEST_F(RawTest, PlainCallsHandOverThePreviewOrTheHalfSizeDevelopment)
    {
        const SourceCase cases[] = {
            { "preview in IFD0", sensor(320, 200), 320, 200 },
            { "preview in a SubIFD", sensor(320, 200, 1, false), 320, 200 },
            { "preview of the development's size", sensor(32, 20), 32, 20 },
            { "preview smaller than the development", sensor(16, 10), 32, 20 },
            { "no preview", sensor(0, 0), 32, 20 },
        };
        for (const SourceCase& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string path = dir.write("picture.dng", testsupport::makeDng(c.dng));
            const SpiPlugin& raw = plugin("raw");
            EXPECT_TRUE(raw.isSupported(path));
            SpiPictureInfo info {};
            ASSERT_EQ(raw.info(path, info), 0);
            EXPECT_EQ(info.width, c.width);
            EXPECT_EQ(info.height, c.height);
            Picture picture;
            ASSERT_EQ(raw.picture(path, picture), 0);
            ASSERT_EQ(picture.width, c.width);
            ASSERT_EQ(picture.height, c.height);
            expectQuadrants(picture, Red, Green);
        }
    }

    TEST_F(RawTest, PictureIsTurnedByTheCameraOrientation)
    {
        for (const Turn& turn : turns) {
            // Both ways to the picture: the embedded preview and the development.
            for (const int previewWidth : { 320, 0 }) {
                SCOPED_TRACE("orientation " + std::to_string(turn.orientation)
                    + (previewWidth ? " from the preview" : " from the sensor data"));
                const std::string path = dir.write(
                    "turned.dng", testsupport::makeDng(sensor(previewWidth, 200, turn.orientation)));
                const bool sideways = turn.orientation >= 5;
                const int w = previewWidth ? 320 : 32;
                const int h = previewWidth ? 200 : 20;
                SpiPictureInfo info {};
                ASSERT_EQ(plugin("raw").info(path, info), 0);
                EXPECT_EQ(info.width, sideways ? h : w);
                EXPECT_EQ(info.height, sideways ? w : h);
                Picture picture;
                ASSERT_EQ(plugin("raw").picture(path, picture), 0);
                ASSERT_EQ(picture.width, info.width);
                ASSERT_EQ(picture.height, info.height);
                expectQuadrants(picture, turn.topLeft, turn.topRight);
            }
        }
    }

    struct ScaledCase {
        const char* name;
        DngPicture dng;
        int boxWidth, boxHeight;
        int width, height; // what the plug-in hands over
    };

    // For the host's box: the preview when it reaches the box, decoded at the
    // smallest DCT scale n/8 that still covers the box; otherwise the larger
    // of the whole preview and the half-size development. Never larger than
    // GetPictureInfo says, which the host checks.
    TEST_F(RawTest, ScaledCallsTakeThePreviewAtTheScaleThatCoversTheBox)
    {
        const ScaledCase cases[] = {
            { "box a little smaller than the preview", sensor(320, 200), 300, 300, 320,
                200 }, // 7/8 is 280 wide
            { "box of a third", sensor(320, 200), 100, 100, 120, 75 }, // 3/8
            { "box of an eighth", sensor(320, 200), 40, 25, 40, 25 },
            { "box below an eighth", sensor(320, 200), 1, 1, 40, 25 },
            { "box larger than everything", sensor(320, 200), 1000, 1000, 320, 200 },
            { "height limits the fit", sensor(320, 200), 1000, 50, 80, 50 }, // 2/8
            { "small preview, smaller box", sensor(16, 10), 10, 10, 10, 7 }, // 5/8
            { "small preview, larger box", sensor(16, 10), 100, 100, 32, 20 }, // developed
            { "no preview", sensor(0, 0), 10, 10, 32, 20 },
            { "turned a quarter: the box is measured upright", sensor(320, 200, 6), 100, 300, 100,
                160 }, // 4/8
        };
        for (const ScaledCase& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string path = dir.write("scaled.dng", testsupport::makeDng(c.dng));
            const SpiPlugin& raw = plugin("raw");
            Picture picture;
            ASSERT_EQ(raw.scaled(path, c.boxWidth, c.boxHeight, picture), 0);
            EXPECT_EQ(picture.width, c.width);
            EXPECT_EQ(picture.height, c.height);
            SpiPictureInfo info {};
            ASSERT_EQ(raw.info(path, info), 0);
            EXPECT_LE(picture.width, info.width);
            EXPECT_LE(picture.height, info.height);
            if (picture.width >= 32) { // smaller ones blur their quadrants' edges
                const bool turned = c.dng.orientation == 6;
                expectQuadrants(picture, turned ? Blue : Red, turned ? Red : Green);
            }
        }
    }

    // Rewrites the value of a one-value SHORT or LONG entry of a little-endian
    // TIFF directory, found by its tag and its present value.
    void patchEntry(std::string& tiff, uint16_t tag, uint32_t from, uint32_t to)
    {
        for (const int type : { 3, 4 }) {
            std::string entry(8, '\0');
            entry[0] = static_cast<char>(tag & 0xFF);
            entry[1] = static_cast<char>(tag >> 8);
            entry[2] = static_cast<char>(type);
            entry[4] = 1;
            for (int i = 0; i < (type == 3 ? 2 : 4); ++i)
                entry.push_back(static_cast<char>(from >> (8 * i)));
            const size_t at = tiff.find(entry);
            if (at == std::string::npos)
                continue;
            for (int i = 0; i < (type == 3 ? 2 : 4); ++i)
                tiff[at + 8 + i] = static_cast<char>(to >> (8 * i));
            return;
        }
        FAIL() << "no entry " << tag << " = " << from;
    }

    // A sensor that declares more than the budget allows is refused before
    // LibRaw sets its data aside, unless a preview can stand in for it.
    TEST_F(RawTest, SensorBeyondTheBudgetIsRefusedOrLeftToThePreview)
    {
        for (const int previewWidth : { 0, 16 }) {
            SCOPED_TRACE(previewWidth ? "with a small preview" : "without a preview");
            std::string dng = testsupport::makeDng(sensor(previewWidth, 10));
            patchEntry(dng, 256, SensorWidth, 20000);
            patchEntry(dng, 257, SensorHeight, 12000);
            const std::string path = dir.write("huge.dng", dng);
            SpiPictureInfo info {};
            Picture picture;
            if (previewWidth == 0) {
                EXPECT_EQ(plugin("raw").info(path, info), spi::TooLarge);
                EXPECT_EQ(plugin("raw").picture(path, picture), spi::TooLarge);
                EXPECT_EQ(plugin("raw").scaled(path, 300, 200, picture), spi::TooLarge);
            } else {
                ASSERT_EQ(plugin("raw").info(path, info), 0);
                EXPECT_EQ(info.width, 16);
                ASSERT_EQ(plugin("raw").scaled(path, 300, 200, picture), 0);
                EXPECT_EQ(picture.width, 16);
                EXPECT_EQ(picture.height, 10);
            }
        }
    }

    // TIFF-based raw files go to the raw plug-in, whichever plug-in the host
    // asks first; the TIFF plug-in keeps every plain TIFF (and still reads
    // them, as its decoding tests show).
    TEST_F(RawTest, TiffBasedRawFilesAreLeftToTheRawPlugin)
    {
        const Image q = Image::quadrants(FixtureWidth, FixtureHeight);
        DngPicture tiffEp = sensor(0, 0);
        tiffEp.dngTags = false;
        std::string cr2 = encodeTiff({ q });
        cr2[8] = 'C'; // the mark a CR2 header carries behind the TIFF header
        cr2[9] = 'R';
        const struct {
            const char* name;
            std::string bytes;
            bool raw;
        } cases[] = {
            { "DNG with its preview in IFD0", testsupport::makeDng(sensor(320, 200)), true },
            { "DNG with its sensor data in IFD0", testsupport::makeDng(sensor(320, 200, 1, false)), true },
            { "DNG without a preview", testsupport::makeDng(sensor(0, 0)), true },
            { "CFA data without DNG tags", testsupport::makeDng(tiffEp), true },
            { "CR2 header", cr2, true },
            { "TIFF", encodeTiff({ q }), false },
            { "TIFF with alpha", encodeTiff({ q }, true), false },
            { "TIFF of three pages", encodeTiff({ q, q, q }), false },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string path = dir.write("picture.tif", c.bytes);
            // Exactly one plug-in takes each file, so the order of asking does not matter.
            for (const std::string& name : pluginNames())
                EXPECT_EQ(plugin(name).isSupported(path), name == (c.raw ? "raw" : "tiff")) << name;
        }
    }

    // The raw formats that are not TIFF-based, by their magic bytes: only the
    // raw plug-in takes them, and it refuses them cleanly when nothing follows.
    TEST_F(RawTest, OtherRawFormatsAreKnownByTheirMagic)
    {
        const std::string jpeg = encodeJpeg(Image::quadrants(FixtureWidth, FixtureHeight));
        const struct {
            const char* name;
            std::string head;
        } cases[] = {
            { "CR3",
                std::string("\0\0\0\x18"
                            "ftypcrx \0\0\0\x01"
                            "crx isom",
                    24) },
            { "RAF", "FUJIFILMCCD-RAW 0201FF383501" },
            { "ORF", std::string("IIRO\x08\0\0\0", 8) },
            { "ORF (S)", std::string("IIRS\x08\0\0\0", 8) },
            { "RW2", std::string("IIU\0\x08\0\0\0", 8) },
            { "CRW", std::string("II\x1A\0\0\0HEAPCCDR", 14) },
            { "MRW", std::string("\0MRM\0\0\0\x10", 8) },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // A JPEG close behind the magic, as a camera's preview may be.
            const std::string path = dir.write("picture.jpg", c.head + std::string(100, '\0') + jpeg);
            for (const std::string& name : pluginNames())
                EXPECT_EQ(plugin(name).isSupported(path), name == "raw") << name;
            SpiPictureInfo info {};
            EXPECT_NE(plugin("raw").info(path, info), 0);
            Picture picture;
            EXPECT_NE(plugin("raw").picture(path, picture), 0);
        }
    }

} // namespace
} // namespace spitest
