#include "plugins/spi_common.h"
#include "plugins/tests/Fixtures.h"

#include <zlib.h>

#include <filesystem>
#include <random>

namespace spitest {
namespace {

    using RobustnessTest = testsupport::TempDirTest;

    // Writes each sample under a name that says JPEG, so only content can tell.
    TEST_F(RobustnessTest, EachPluginAcceptsOnlyItsOwnFormatByContent)
    {
        for (const Sample& s : samples()) {
            const std::string path = dir.write(std::string(s.name) + ".jpg", s.make());
            for (const std::string& name : pluginNames())
                EXPECT_EQ(plugin(name).isSupported(path), name == s.plugin) << s.name << " asked of " << name;
        }
        const std::string empty = dir.write("empty.png", "");
        const std::string text = dir.write("text.gif", "GIF is a fine format, but this is text.\n");
        for (const std::string& name : pluginNames()) {
            EXPECT_FALSE(plugin(name).isSupported(empty)) << name;
            EXPECT_FALSE(plugin(name).isSupported(text)) << name;
            EXPECT_FALSE(plugin(name).isSupported(dir / "missing.png")) << name; // the open failed: fd -1
        }
    }

    TEST_F(RobustnessTest, TruncatedFilesAreRefused)
    {
        for (const Sample& s : samples()) {
            const std::string whole = s.make();
            const size_t n = whole.size();
            for (const size_t cut :
                { size_t { 0 }, size_t { 1 }, size_t { 8 }, n / 4, n / 2, 3 * n / 4, n - 2 }) {
                SCOPED_TRACE(
                    std::string(s.name) + " cut at " + std::to_string(cut) + " of " + std::to_string(n));
                const std::string path = dir.write("cut", whole.substr(0, cut));
                SpiPictureInfo info {};
                plugin(s.plugin).info(path, info); // may still read a whole header
                Picture picture;
                EXPECT_NE(plugin(s.plugin).picture(path, picture), 0);
            }
        }
    }

    TEST_F(RobustnessTest, GarbageIsRefused)
    {
        std::mt19937 random(7);
        std::string noise(4096, '\0');
        for (char& c : noise)
            c = static_cast<char>(random());
        // Each format's magic followed by noise, and noise alone.
        const std::string heads[] = {
            "",
            "\xFF\xD8\xFF\xE0",
            std::string("\x89PNG\r\n\x1A\n", 8),
            "GIF89a",
            std::string("II*\0", 4),
            std::string("MM\0*", 4),
            "RIFF\x10\0\0\0WEBPVP8 ",
            std::string("\0\0\0\x18"
                        "ftypheic\0\0\0\0mif1heic",
                24),
        };
        for (const std::string& head : heads) {
            const std::string path = dir.write("noise", head + noise);
            for (const std::string& name : pluginNames()) {
                SCOPED_TRACE(name + " on noise after " + std::to_string(head.size()) + " magic bytes");
                SpiPictureInfo info {};
                EXPECT_NE(plugin(name).info(path, info), 0);
                Picture picture;
                EXPECT_NE(plugin(name).picture(path, picture), 0);
            }
        }
    }

    // Randomly damaged copies of every sample: any answer is fine, a crash or a
    // leak is not (run under the sanitizers to see the latter).
    TEST_F(RobustnessTest, DamagedFilesNeverCrash)
    {
        std::mt19937 random(11);
        for (const Sample& s : samples()) {
            const std::string whole = s.make();
            for (int round = 0; round < 60; ++round) {
                std::string damaged = whole;
                const int hits = 1 + static_cast<int>(random() % 8);
                for (int k = 0; k < hits; ++k)
                    damaged[random() % damaged.size()] = static_cast<char>(random());
                const std::string path = dir.write("damaged", damaged);
                plugin(s.plugin).isSupported(path);
                SpiPictureInfo info {};
                plugin(s.plugin).info(path, info);
                Picture picture; // a picture handed back still has its header checked
                plugin(s.plugin).picture(path, picture);
            }
        }
    }

    void putBe32(std::string& s, size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            s[at + i] = static_cast<char>(v >> (24 - 8 * i));
    }

    std::string pngChunk(const std::string& type, const std::string& body)
    {
        std::string chunk(4, '\0');
        putBe32(chunk, 0, static_cast<uint32_t>(body.size()));
        const std::string typed = type + body;
        std::string crc(4, '\0');
        putBe32(crc, 0,
            static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
        return chunk + typed + crc;
    }

    // A PNG that stops where its image data begins: enough for GetPictureInfo.
    std::string pngHeaderOnly(uint32_t width, uint32_t height)
    {
        std::string ihdr(13, '\0');
        putBe32(ihdr, 0, width);
        putBe32(ihdr, 4, height);
        ihdr[8] = 8; // depth
        ihdr[9] = 2; // RGB
        return std::string("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", "");
    }

    TEST_F(RobustnessTest, SizeCapsAreAppliedToTheDeclaredSize)
    {
        const SpiPlugin& png = plugin("png");
        SpiPictureInfo info {};
        // At the caps: accepted from the header alone.
        EXPECT_EQ(png.info(dir.write("max.png", pngHeaderOnly(16384, 16384)), info), 0);
        EXPECT_EQ(info.width, 16384);
        EXPECT_EQ(png.info(dir.write("side.png", pngHeaderOnly(30000, 100)), info), 0);
        // Past them: refused before any pixel memory is sought.
        for (const auto& [w, h] :
            { std::pair { 16385u, 16384u }, std::pair { 30001u, 1u }, std::pair { 1u, 30001u } }) {
            const std::string path = dir.write("huge.png", pngHeaderOnly(w, h));
            EXPECT_NE(png.info(path, info), 0) << w << "x" << h;
            Picture picture;
            EXPECT_NE(png.picture(path, picture), 0) << w << "x" << h;
        }
    }

    // The memory budget counts the DIB and the host's copy of it (7 bytes a
    // pixel): a picture whose rows are missing fails on its data when its size
    // fits the budget, and as too large, before reading any row, when it does
    // not. For a box the needed size is the reduced one.
    TEST_F(RobustnessTest, TheBudgetDecidesAtTheNeededSize)
    {
        const SpiPlugin& png = plugin("png");
        const struct {
            uint32_t width, height;
            int box; // 0: the whole picture
            int32_t expected;
        } cases[] = {
            { 6000, 4000, 0, spi::BadData }, // 168 MB: a 24-megapixel photo fits
            { 6000, 6000, 0, spi::TooLarge }, // 252 MB
            { 16384, 16384, 0, spi::TooLarge },
            { 6000, 6000, 1000, spi::BadData },
            { 16384, 16384, 1000, spi::BadData },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(
                std::to_string(c.width) + "x" + std::to_string(c.height) + " in " + std::to_string(c.box));
            const std::string path = dir.write("rowless.png", pngHeaderOnly(c.width, c.height));
            Picture picture;
            EXPECT_EQ(
                c.box ? png.scaled(path, c.box, c.box, picture) : png.picture(path, picture), c.expected);
        }
    }

    // GetPictureInfo reads the start of a file first; a size that lies
    // further in is still found: a JPEG behind 1.3 MB of application blocks,
    // a TIFF whose directory follows 1.4 MB of pixels.
    TEST_F(RobustnessTest, ASizeFarIntoTheFileIsFound)
    {
        std::string jpeg = encodeJpeg(Image::quadrants(FixtureWidth, FixtureHeight));
        std::string blocks;
        for (int i = 0; i < 20; ++i)
            blocks += std::string("\xFF\xEF\xFF\xFF", 4) + std::string(65533, static_cast<char>(i));
        jpeg.insert(2, blocks);
        Image noise { 800, 600, {} };
        std::mt19937 random(5);
        for (int i = 0; i < 800 * 600; ++i)
            noise.pixels.push_back({ static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                static_cast<uint8_t>(random()), 255 });
        const std::string tiff = encodeTiff({ noise });
        ASSERT_GT(tiff.size(), size_t { 1 } << 20);
        const struct {
            const char* name;
            const char* plugin;
            std::string bytes;
            int width, height;
        } cases[] = {
            { "late.jpg", "jpeg", jpeg, FixtureWidth, FixtureHeight },
            { "late.tif", "tiff", tiff, 800, 600 },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string path = dir.write(c.name, c.bytes);
            SpiPictureInfo info {};
            ASSERT_EQ(plugin(c.plugin).info(path, info), 0);
            EXPECT_EQ(info.width, c.width);
            EXPECT_EQ(info.height, c.height);
            Picture picture;
            ASSERT_EQ(plugin(c.plugin).picture(path, picture), 0);
            EXPECT_EQ(picture.width, c.width);
        }
    }

    // Headers of the other formats patched to sizes past the caps. (WebP cannot
    // declare more than 16384 x 16384, which the caps allow.)
    TEST_F(RobustnessTest, HugeDeclaredSizesAreRefusedAsTooLarge)
    {
        const Image q = Image::quadrants(FixtureWidth, FixtureHeight);
        std::string jpeg = encodeJpeg(q);
        const size_t sof = jpeg.find("\xFF\xC0");
        ASSERT_NE(sof, std::string::npos);
        jpeg[sof + 5] = jpeg[sof + 6] = jpeg[sof + 7] = jpeg[sof + 8] = '\xEA'; // 60138 x 60138

        std::string gif = encodeGif({ q });
        gif.replace(6, 4, "\xFF\xFF\xFF\xFF", 4); // logical screen 65535 x 65535

        // Minimal little-endian TIFF of 100000 x 100000 grey pixels in one strip.
        std::string tiff("II*\0\x08\0\0\0\x06\0", 10);
        const struct {
            uint16_t tag, type;
            uint32_t value;
        } entries[] = { { 256, 4, 100000 }, { 257, 4, 100000 }, { 258, 3, 8 }, { 262, 3, 1 }, { 273, 4, 8 },
            { 279, 4, 1 } };
        for (const auto& e : entries) {
            std::string entry(12, '\0');
            entry[0] = static_cast<char>(e.tag & 0xFF);
            entry[1] = static_cast<char>(e.tag >> 8);
            entry[2] = static_cast<char>(e.type);
            entry[4] = 1;
            for (int i = 0; i < 4; ++i)
                entry[8 + i] = static_cast<char>(e.value >> (8 * i));
            tiff += entry;
        }
        tiff.append(4, '\0');

        const struct {
            const char* plugin;
            std::string bytes;
        } cases[] = { { "jpeg", jpeg }, { "gif", gif }, { "tiff", tiff } };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.plugin);
            const std::string path = dir.write("huge", c.bytes);
            SpiPictureInfo info {};
            EXPECT_EQ(plugin(c.plugin).info(path, info), spi::TooLarge);
            Picture picture;
            EXPECT_EQ(plugin(c.plugin).picture(path, picture), spi::TooLarge);
        }
    }

    TEST_F(RobustnessTest, TheOffsetArgumentSkipsALeadingBlock)
    {
        const std::string prefix(517, 'x');
        for (const Sample& s : samples()) {
            SCOPED_TRACE(s.name);
            const std::string whole = s.make();
            const std::string path = dir.write("offset", prefix + whole);
            const SpiPlugin& spi = plugin(s.plugin);
            SpiPictureInfo info {};
            ASSERT_EQ(spi.info(path, info, static_cast<intptr_t>(prefix.size())), 0);
            EXPECT_EQ(info.width, FixtureWidth);
            Picture picture;
            ASSERT_EQ(spi.picture(path, picture, static_cast<intptr_t>(prefix.size())), 0);
            EXPECT_TRUE(near(picture.at(1, 1), Red, 40));
            if (std::string(s.plugin) != "jpeg") { // the JPEG plug-in finds data behind a header by itself
                EXPECT_NE(spi.info(path, info, 0), 0);
            }
            const auto pastEnd = static_cast<intptr_t>(prefix.size() + whole.size() + 1);
            for (const intptr_t bad : { intptr_t { -1 }, pastEnd }) {
                EXPECT_NE(spi.info(path, info, bad), 0) << bad;
                EXPECT_NE(spi.picture(path, picture, bad), 0) << bad;
            }
            // Only a file source is known; memory sources (flag 1) are refused.
            EXPECT_NE(spi.info(path, info, static_cast<intptr_t>(prefix.size()), 1), 0);
            EXPECT_NE(spi.picture(path, picture, static_cast<intptr_t>(prefix.size()), 1), 0);
            EXPECT_NE(spi.info(dir / "missing", info), 0);
            EXPECT_NE(spi.picture(dir / "missing", picture), 0);
        }
    }

    TEST(PluginLibrary, ExportsOnlyTheEntryPoints)
    {
        for (const std::string& name : pluginNames()) {
            void* library = plugin(name).library();
            EXPECT_NE(dlsym(library, "IsSupported"), nullptr) << name;
            EXPECT_EQ(dlsym(library, "_ZN3spi11sizeAllowedEll"), nullptr) << name; // spi::sizeAllowed
            EXPECT_EQ(dlsym(library, "_ZN3spi6decodeEPKhmRNS_3DibE"), nullptr) << name; // spi::decode
        }
    }

    // Files that once crashed or hung a plug-in (found by fuzzing), replayed.
    TEST(PluginRegressions, KeptFilesAreHandledWithoutCrashing)
    {
        namespace fs = std::filesystem;
        const fs::path root = RENUMBRA_REGRESSIONS_DIR;
        if (!fs::exists(root))
            GTEST_SKIP() << "no regression files kept";
        for (const fs::directory_entry& folder : fs::directory_iterator(root)) {
            const std::string name = folder.path().filename();
            const SpiPlugin& spi = plugin(name);
            for (const fs::directory_entry& file : fs::directory_iterator(folder.path())) {
                SCOPED_TRACE(file.path().string());
                spi.isSupported(file.path());
                SpiPictureInfo info {};
                spi.info(file.path(), info);
                Picture picture;
                spi.picture(file.path(), picture);
            }
        }
    }

} // namespace
} // namespace spitest
