/*
 * Encodes small known pictures in memory, writes them to the test's temporary directory and checks
 * the size and colours that the plug-ins give back. The plug-ins come from plugin(), which loads
 * one at its first use and then shares it between tests. Where both are asked for, info is called
 * before picture, so that a wrong size shows up before pixels are read. Sizes and return codes are
 * mostly asserted because the pixel checks after them index into the result. Lossy encodings are
 * given a colour tolerance, while several lossless ones must match exactly.
 */
#include "plugins/tests/Fixtures.h"

namespace spitest {
namespace {

    using FormatTest = testsupport::TempDirTest;

    // What a fully transparent pixel, or a part of a GIF screen that no frame covers, must come
    // out as.
    const Rgba White { 255, 255, 255, 255 };

    // Walks the eight rows of turns. The expected top-left and top-right pair differs in each of
    // them, so these two corners are enough to tell every orientation from the others.
    TEST_F(FormatTest, JpegIsShownUprightByItsExifOrientation)
    {
        const Image image = Image::quadrants(FixtureWidth, FixtureHeight);
        for (const Turn& c : turns) {
            SCOPED_TRACE(c.orientation);
            const std::string path = dir.write("turned.jpg", encodeJpeg(image, c.orientation));
            // Orientations 5 to 8 swap the sides: the stored 34 by 20 picture is shown as 20 by
            // 34.
            const bool turned = c.orientation >= 5;
            const int w = turned ? FixtureHeight : FixtureWidth;
            const int h = turned ? FixtureWidth : FixtureHeight;
            SpiPictureInfo info {};
            ASSERT_EQ(plugin("jpeg").info(path, info), 0);
            EXPECT_EQ(info.width, w);
            EXPECT_EQ(info.height, h);
            Picture picture;
            ASSERT_EQ(plugin("jpeg").picture(path, picture), 0);
            ASSERT_EQ(picture.width, w);
            ASSERT_EQ(picture.height, h);
            // Sampled two pixels in from the edges, well inside a quadrant; 24 allows for the loss
            // of JPEG coding.
            EXPECT_TRUE(near(picture.at(2, 2), c.topLeft, 24));
            EXPECT_TRUE(near(picture.at(w - 3, 2), c.topRight, 24));
        }
    }

    // The JPEG starts at offset 300, so neither the file's first bytes nor its extension show that
    // it is one. Both the start of the picture and its Exif orientation have to be found behind
    // the header.
    TEST_F(FormatTest, JpegBehindACameraHeaderIsFoundByContent)
    {
        // A j6i-like file: a header of a few hundred bytes, then the JPEG data.
        std::string header(300, '\0');
        // The length is given, and four bytes replace four, so the header stays 300 bytes long.
        header.replace(0, 4, "\x80\x3E\x44\x53", 4);
        // Every seventh byte from 16 on gets a value cut to eight bits, the others stay zero. None
        // of the 41 values is 0xFF, so the first 0xFF in the file is that of the JPEG itself.
        for (size_t i = 16; i < header.size(); i += 7)
            header[i] = static_cast<char>(i * 13);
        // Orientation 6 makes a lost Exif block visible: the size would stay 34 by 20 and the
        // top-left corner red instead of blue.
        const std::string jpeg = encodeJpeg(Image::quadrants(FixtureWidth, FixtureHeight), 6);
        const std::string path = dir.write("camera.j6i", header + jpeg);
        const SpiPlugin& spi = plugin("jpeg");
        EXPECT_TRUE(spi.isSupported(path));
        SpiPictureInfo info {};
        ASSERT_EQ(spi.info(path, info), 0);
        EXPECT_EQ(info.width, FixtureHeight);
        EXPECT_EQ(info.height, FixtureWidth);
        Picture picture;
        ASSERT_EQ(spi.picture(path, picture), 0);
        EXPECT_TRUE(near(picture.at(2, 2), Blue, 24));

        // FF D8 FF in a header that is not followed by a JPEG header is no JPEG.
        const std::string fake = dir.write("fake.j6i", header + "\xFF\xD8\xFF\xE0" + std::string(600, 'x'));
        // The two bytes after FF E0 are 'xx', which read as a segment length give 30840, far more
        // than the 600 bytes that follow the marker.
        EXPECT_FALSE(spi.isSupported(fake));
        EXPECT_NE(spi.info(fake, info), 0);
    }

    // libjpeg warns about stray bytes between segments and still decodes the
    // whole picture, which is shown; a picture cut short is refused.
    TEST_F(FormatTest, JpegWithStrayBytesIsShownButACutOneIsNot)
    {
        std::string jpeg = encodeJpeg(Image::quadrants(FixtureWidth, FixtureHeight));
        // FF DA is the start-of-scan marker, so whatever is inserted in front of it lands between
        // two segments and leaves the compressed data alone.
        const size_t scan = jpeg.find("\xFF\xDA");
        ASSERT_NE(scan, std::string::npos);
        std::string stray = jpeg;
        stray.insert(scan, 3, '\x00');
        Picture picture;
        ASSERT_EQ(plugin("jpeg").picture(dir.write("stray.jpg", stray), picture), 0);
        // A pixel near the last corner shows that decoding went on to the end of the scan.
        EXPECT_TRUE(near(picture.at(FixtureWidth - 2, FixtureHeight - 2), Yellow, 24));
        // Taking off 40 bytes removes the end marker and the tail of the compressed data, while
        // the headers stay whole. The size could still be read, so it is picture that has to fail.
        EXPECT_NE(plugin("jpeg").picture(dir.write("cut.jpg", jpeg.substr(0, jpeg.size() - 40)), picture), 0);
    }

    // Covers partial alpha first and then pixels that are either opaque or fully transparent,
    // which is all that a GIF can store.
    TEST_F(FormatTest, TransparencyIsCompositedOverWhite)
    {
        // Alpha 128 over white turns red into 255, 127, 127: for a zero channel, (0 + 255 * 127 +
        // 127) / 255 is 127.
        Image half = Image::quadrants(FixtureWidth, FixtureHeight, 128);
        Image holes = Image::quadrants(FixtureWidth, FixtureHeight);
        // Only the first and last pixels are holes, so their opaque neighbours show whether
        // transparency spills over by a pixel.
        holes.pixels[0].a = 0; // top-left pixel
        holes.pixels[holes.pixels.size() - 1].a = 0; // bottom-right pixel
        const struct {
            const char* name;
            const char* plugin;
            std::string bytes;
            int tolerance;
        } halves[] = {
            { "half.png", "png", encodePng(half, PngKind::Rgba8), 1 },
            { "half.tif", "tiff", encodeTiff({ half }, true), 1 },
            { "half.webp", "webp", encodeWebp(half, true, true), 1 },
        };
        for (const auto& c : halves) {
            SCOPED_TRACE(c.name);
            Picture picture;
            ASSERT_EQ(plugin(c.plugin).picture(dir.write(c.name, c.bytes), picture), 0);
            // One step of tolerance leaves room for a blend that rounds differently from
            // halfOverWhite.
            EXPECT_TRUE(near(picture.at(1, 1), halfOverWhite(Red), c.tolerance));
            EXPECT_TRUE(
                near(picture.at(FixtureWidth - 2, FixtureHeight - 2), halfOverWhite(Yellow), c.tolerance));
        }
        // With alpha 0 or 255 and lossless encodings there is nothing to round, so the checks
        // below allow no difference.
        const struct {
            const char* name;
            const char* plugin;
            std::string bytes;
        } holed[] = {
            { "holes.png", "png", encodePng(holes, PngKind::Palette) },
            { "holes.gif", "gif", encodeGif({ holes }) },
            { "holes.webp", "webp", encodeWebp(holes, true, true) },
        };
        for (const auto& c : holed) {
            SCOPED_TRACE(c.name);
            Picture picture;
            ASSERT_EQ(plugin(c.plugin).picture(dir.write(c.name, c.bytes), picture), 0);
            EXPECT_TRUE(near(picture.at(0, 0), White, 0));
            EXPECT_TRUE(near(picture.at(1, 0), Red, 0));
            EXPECT_TRUE(near(picture.at(FixtureWidth - 1, FixtureHeight - 1), White, 0));
            EXPECT_TRUE(near(picture.at(FixtureWidth - 2, FixtureHeight - 1), Yellow, 0));
        }
    }

    // Print and stock photos in CMYK, stored as CMYK or YCCK with Adobe's
    // marker and inverted values, come out as the colours they stand for.
    TEST_F(FormatTest, CmykJpegIsReadWithAdobesInvertedValues)
    {
        const Rgba violet { 128, 64, 200, 255 };
        const Rgba dark { 20, 30, 40, 255 };
        const Rgba white { 255, 255, 255, 255 };
        const Rgba black { 0, 0, 0, 255 };
        // Four patches of 16 by 8: violet and red on top, dark and white below. Pixels are pushed
        // row by row, the order in which Image::at indexes them.
        Image patches { 32, 16, {} };
        for (int y = 0; y < patches.height; ++y)
            for (int x = 0; x < patches.width; ++x)
                patches.pixels.push_back(y < 8 ? (x < 16 ? violet : Red) : (x < 16 ? dark : white));
        patches.pixels[static_cast<size_t>(15) * 32 + 31] = black;
        for (const bool ycck : { false, true }) {
            SCOPED_TRACE(ycck ? "YCCK" : "CMYK");
            const std::string path = dir.write("print.jpg", encodeCmykJpeg(patches, ycck));
            SpiPictureInfo info {};
            ASSERT_EQ(plugin("jpeg").info(path, info), 0);
            EXPECT_EQ(info.width, 32);
            Picture picture;
            ASSERT_EQ(plugin("jpeg").picture(path, picture), 0);
            EXPECT_TRUE(near(picture.at(4, 4), violet, 8));
            EXPECT_TRUE(near(picture.at(27, 4), Red, 8));
            EXPECT_TRUE(near(picture.at(4, 11), dark, 8));
            // Column 20 is outside the 8 by 8 block that holds the black corner pixel, whose
            // coding error would disturb its surroundings.
            EXPECT_TRUE(near(picture.at(20, 11), white, 8));
            // Scaled and turned the same way as any other JPEG.
            Picture half;
            // Half of 32 by 16, so each patch becomes 8 by 4 and the samples at columns 2 and 13
            // fall inside violet and red.
            ASSERT_EQ(plugin("jpeg").scaled(path, 16, 8, half), 0);
            EXPECT_EQ(half.width, 16);
            EXPECT_TRUE(near(half.at(2, 2), violet, 8));
            EXPECT_TRUE(near(half.at(13, 2), Red, 8));
        }
    }

    // A HEIF picture with an alpha plane is composited over white, like the
    // pictures of every other plug-in.
    TEST_F(FormatTest, HeifWithAlphaIsCompositedOverWhite)
    {
        Image image = Image::quadrants(64, 32);
        // Alpha runs in four bands of 16 columns: opaque, half, transparent, opaque. The quadrants
        // are 32 wide, so red has an opaque and a half-transparent part, and the right-hand
        // colours a transparent and an opaque one.
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            const int x = static_cast<int>(i % 64);
            image.pixels[i].a = x < 16 ? 255 : x < 32 ? 128 : x < 48 ? 0 : 255;
        }
        for (const HeifCodec codec : { HeifCodec::Hevc, HeifCodec::Av1 }) {
            SCOPED_TRACE(codec == HeifCodec::Hevc ? "HEVC" : "AV1");
            const std::string path = dir.write("alpha.heic", encodeHeif(image, codec, { .alpha = true }));
            Picture picture;
            ASSERT_EQ(plugin("heif").picture(path, picture), 0);
            ASSERT_EQ(picture.width, 64);
            EXPECT_TRUE(near(picture.at(6, 8), Red, 40)); // opaque
            EXPECT_TRUE(near(picture.at(24, 8), halfOverWhite(Red), 40));
            EXPECT_TRUE(near(picture.at(40, 8), White, 12)); // transparent: white, whatever the colour
            // The sample above lies over green and this one over yellow; both must be white. The
            // tolerance is tighter than for the others because the hidden colour should not count,
            // only the error in the coded alpha.
            EXPECT_TRUE(near(picture.at(40, 24), White, 12));
            EXPECT_TRUE(near(picture.at(56, 24), Yellow, 40));
        }
    }

    // For a reduced picture the HEIF plug-in turns the decoder's YCbCr into
    // RGB itself, a row at a time; its colours are those of libheif's own
    // conversion (which the whole picture comes from) reduced alike, with
    // alpha and with colour stored at full resolution.
    TEST_F(FormatTest, HeifColoursAreLibheifsOwn)
    {
        // Red rises across and green down, while blue wraps at 256 and so makes sharp edges. Alpha
        // is 255 in the left half and climbs from 0 to 252 down the right half.
        Image image { 96, 64, {} };
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 96; ++x)
                image.pixels.push_back({ static_cast<uint8_t>(x * 255 / 95), static_cast<uint8_t>(y * 4),
                    static_cast<uint8_t>((x * 3 + y * 5) % 256),
                    static_cast<uint8_t>(x < 48 ? 255 : y * 4) });
        const struct {
            const char* name;
            HeifCodec codec;
            HeifOptions options;
        } cases[] = {
            { "hevc", HeifCodec::Hevc, {} },
            { "hevc alpha", HeifCodec::Hevc, { .alpha = true } },
            { "av1", HeifCodec::Av1, {} },
            { "av1 alpha 444", HeifCodec::Av1, { .alpha = true, .chroma444 = true } },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string bytes = encodeHeif(image, c.codec, c.options);
            const std::string path = dir.write("colours.heif", bytes);
            // Decoded from the very bytes the plug-in reads, so the codec's loss is the same on
            // both sides and only the conversion is compared.
            const Image reference = decodeHeifRgba(bytes);
            // Blends over white, with 127 added to round to nearest. Alpha 255 gives the channel
            // back unchanged and alpha 0 gives 255.
            const auto over
                = [](int channel, int alpha) { return (channel * alpha + 255 * (255 - alpha) + 127) / 255; };
            Picture whole;
            ASSERT_EQ(plugin("heif").picture(path, whole), 0);
            ASSERT_EQ(whole.width, reference.width);
            ASSERT_EQ(whole.height, reference.height);
            for (int y = 0; y < reference.height; ++y)
                for (int x = 0; x < reference.width; ++x) {
                    const Rgba e = reference.at(x, y);
                    const Bgr p = whole.at(x, y);
                    // No tolerance: the whole picture must equal the blended reference in every
                    // pixel.
                    ASSERT_TRUE(near(p,
                        { uint8_t(over(e.r, e.a)), uint8_t(over(e.g, e.a)), uint8_t(over(e.b, e.a)), 255 },
                        0))
                        << "at " << x << "," << y;
                }
            Picture half;
            ASSERT_EQ(plugin("heif").scaled(path, 48, 32, half), 0);
            ASSERT_EQ(half.width, 48);
            ASSERT_EQ(half.height, 32);
            int worst = 0;
            int64_t errors = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 48; ++x) {
                    int sum[3] = { 0, 0, 0 };
                    // Visits the 2 by 2 block behind one reduced pixel: k % 2 is the column and k
                    // / 2 the row.
                    for (int k = 0; k < 4; ++k) {
                        const Rgba e = reference.at(2 * x + k % 2, 2 * y + k / 2);
                        // Blending comes before averaging, and the order matters. Opaque black
                        // beside transparent white blends to 0 and 255, about 127 on average;
                        // averaging colour and alpha first and then blending would give about 191.
                        sum[0] += over(e.r, e.a);
                        sum[1] += over(e.g, e.a);
                        sum[2] += over(e.b, e.a);
                    }
                    const Bgr p = half.at(x, y);
                    // Adding 2 before dividing by 4 rounds the average to nearest.
                    const int d[3] = { std::abs(p.r - (sum[0] + 2) / 4), std::abs(p.g - (sum[1] + 2) / 4),
                        std::abs(p.b - (sum[2] + 2) / 4) };
                    worst = std::max({ worst, d[0], d[1], d[2] });
                    errors += d[0] + d[1] + d[2];
                }
            // Where a colour saturates or changes sharply, the stored chroma's
            // resolution shows; on average the two agree closely.
            EXPECT_LE(worst, 6);
            // The mean over all 4608 channel values catches a small general shift that the limit
            // on the worst value lets through: being off by one everywhere gives 1.0 and fails.
            EXPECT_LE(double(errors) / (3.0 * 48 * 32), 0.5);
        }
    }

    // The later frame or page differs in colour, and for TIFF in size too, so taking the wrong one
    // shows up in info or in the pixels.
    TEST_F(FormatTest, OnlyTheFirstFrameOrPageIsShown)
    {
        const Image first = Image::quadrants(FixtureWidth, FixtureHeight);
        Image second = Image::quadrants(FixtureWidth, FixtureHeight);
        for (Rgba& p : second.pixels)
            p = Blue;
        Image smallSecond = Image::quadrants(10, 6);
        for (Rgba& p : smallSecond.pixels)
            p = Green;
        const struct {
            const char* name;
            const char* plugin;
            std::string bytes;
        } cases[] = {
            { "two.gif", "gif", encodeGif({ first, second }) },
            { "two.tif", "tiff", encodeTiff({ first, smallSecond }) },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string path = dir.write(c.name, c.bytes);
            SpiPictureInfo info {};
            ASSERT_EQ(plugin(c.plugin).info(path, info), 0);
            EXPECT_EQ(info.width, FixtureWidth);
            EXPECT_EQ(info.height, FixtureHeight);
            Picture picture;
            ASSERT_EQ(plugin(c.plugin).picture(path, picture), 0);
            // Red and yellow are what tell the pages apart, since the second TIFF page is green
            // all over; the second GIF frame would turn all three samples blue.
            EXPECT_TRUE(near(picture.at(1, 1), Red, 0));
            EXPECT_TRUE(near(picture.at(FixtureWidth - 2, 1), Green, 0));
            EXPECT_TRUE(near(picture.at(FixtureWidth - 2, FixtureHeight - 2), Yellow, 0));
        }
    }

    // A GIF frame sits at its place on the white logical screen; a screen too
    // small for the frame grows to hold it.
    TEST_F(FormatTest, GifFrameIsPlacedOnItsScreen)
    {
        Image frame = Image::quadrants(6, 4);
        for (Rgba& p : frame.pixels)
            p = Red;
        // The screen's values are width, height, left and top. In the second case the 6 by 4 frame
        // at 4, 2 ends at column 10 and row 6, so the 8 by 3 screen has to become 10 by 6.
        const struct {
            GifScreen screen;
            int width, height;
        } cases[] = { { { 20, 10, 4, 2 }, 20, 10 }, { { 8, 3, 4, 2 }, 10, 6 } };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.screen.width);
            const std::string path = dir.write("placed.gif", encodeGif({ frame }, c.screen));
            SpiPictureInfo info {};
            ASSERT_EQ(plugin("gif").info(path, info), 0);
            EXPECT_EQ(info.width, c.width);
            EXPECT_EQ(info.height, c.height);
            Picture picture;
            ASSERT_EQ(plugin("gif").picture(path, picture), 0);
            ASSERT_EQ(picture.width, c.width);
            EXPECT_TRUE(near(picture.at(0, 0), White, 0));
            // Column 3 is the last one left of the frame; 4, 2 is the frame's first pixel and 9, 5
            // its last, so a shift by a single pixel towards any side fails.
            EXPECT_TRUE(near(picture.at(3, 2), White, 0));
            EXPECT_TRUE(near(picture.at(4, 2), Red, 0));
            EXPECT_TRUE(near(picture.at(9, 5), Red, 0));
        }
    }

} // namespace
} // namespace spitest
