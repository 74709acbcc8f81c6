#include "plugins/spi_common.h"
#include "plugins/tests/Fixtures.h"
#include "tests/support/HostileFiles.h"

#include <gtest/gtest-spi.h>

#include <fstream>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/wait.h>

#if defined(__SANITIZE_ADDRESS__)
#define RENUMBRA_MEASURES_MEMORY 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RENUMBRA_MEASURES_MEMORY 0
#endif
#endif
#ifndef RENUMBRA_MEASURES_MEMORY
#define RENUMBRA_MEASURES_MEMORY 1
#endif

namespace spitest {
namespace {

    using BudgetTest = testsupport::TempDirTest;

    // A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
    int64_t statusBytes(const std::string& field)
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.compare(0, field.size() + 1, field + ":") == 0)
                return std::atoll(line.c_str() + field.size() + 1) * 1024;
        return -1;
    }

    // What one call did in a child process of its own: its result, the size
    // of the picture handed over, and how far its peak resident set rose
    // above where it stood before the call.
    struct Outcome {
        int32_t rc = -1;
        int width = 0;
        int height = 0;
        int64_t peakGrowth = -1;
    };

    // Runs GetPictureScaled (or GetPicture for a box of 0 x 0) in a forked child.
    Outcome decodeInChild(const std::string& name, const std::string& path, int boxWidth, int boxHeight)
    {
        const SpiPlugin& spi = plugin(name);
        int fds[2];
        if (::pipe(fds) != 0)
            return {};
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            Outcome out;
            ::malloc_trim(0); // memory the parent freed is given back, so reusing it counts
            { // a new peak from the present resident set
                std::ofstream clear("/proc/self/clear_refs");
                clear << "5";
            }
            const int64_t before = statusBytes("VmRSS");
            Picture picture;
            testing::TestPartResultArray ignored; // the child reports through the pipe only
            testing::ScopedFakeTestPartResultReporter quiet(&ignored);
            out.rc = boxWidth ? spi.scaled(path, boxWidth, boxHeight, picture) : spi.picture(path, picture);
            out.width = picture.width;
            out.height = picture.height;
            // This counts the copy the harness makes of the picture too: a little more than the plug-in's.
            out.peakGrowth = statusBytes("VmHWM") - before;
            [[maybe_unused]] const ssize_t n = ::write(fds[1], &out, sizeof out);
            ::_exit(0);
        }
        ::close(fds[1]);
        Outcome out;
        if (child < 0 || ::read(fds[0], &out, sizeof out) != sizeof out)
            out = {};
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        return out;
    }

    void putLe32(std::string& s, size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            s[at + i] = static_cast<char>(v >> (8 * i));
    }

    uint32_t getLe32(const std::string& s, size_t at)
    {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | static_cast<uint8_t>(s[at + i]);
        return v;
    }

    // A tiny lossless WebP whose header declares 16384 x 16384.
    std::string hugeLosslessWebp()
    {
        std::string webp = encodeWebp(Image::quadrants(4, 4), true, false);
        EXPECT_EQ(webp.substr(12, 4), "VP8L");
        const uint32_t bits = getLe32(webp, 21); // after the 0x2F signature
        putLe32(webp, 21, (bits & 0xF0000000u) | 16383u | 16383u << 14);
        return webp;
    }

    // A tiny lossy WebP whose frame header declares 16383 x 16383, the most it can.
    std::string hugeLossyWebp()
    {
        std::string webp = encodeWebp(Image::quadrants(4, 4), false, false);
        EXPECT_EQ(webp.substr(12, 4), "VP8 ");
        webp[26] = webp[28] = '\xFF';
        webp[27] = webp[29] = '\x3F';
        return webp;
    }

    // Declared 16384 x 16384 pictures. At full size none fits the budget, so
    // GetPicture refuses each as too large before seeking its memory; for a
    // preview box each is either reduced or refused, and either way the
    // plug-in's peak stays within the budget.
    TEST_F(BudgetTest, HugePicturesAreReducedOrRefusedWithinTheBudget)
    {
        Image dot { 1, 1, { Red } };
        const struct {
            const char* name;
            const char* plugin;
            std::string bytes;
            bool reduced; // false: refused for the box too
            Size expected;
        } cases[] = {
            { "screen.gif", "gif", encodeGif({ dot }, { 16384, 16384, 0, 0 }), true, { 1024, 1024 } },
            { "flat.png", "png", encodeFlatPng(16384, 16384, 200), true, { 1024, 1024 } },
            { "flat.jpg", "jpeg", encodeFlatJpeg(16384, 16384, 200), true, { 2048, 2048 } }, // 1/8
            // The lossless decoder holds the whole picture: 1 GB.
            { "lossless.webp", "webp", hugeLosslessWebp(), false, {} },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string path = dir.write(c.name, c.bytes);
            SpiPictureInfo info {};
            ASSERT_EQ(plugin(c.plugin).info(path, info), 0);
            EXPECT_EQ(info.width, 16384);
            EXPECT_EQ(info.height, 16384);

            const Outcome whole = decodeInChild(c.plugin, path, 0, 0);
            EXPECT_EQ(whole.rc, spi::TooLarge);
            const Outcome scaled = decodeInChild(c.plugin, path, 1000, 1000);
            if (c.reduced) {
                EXPECT_EQ(scaled.rc, 0);
                EXPECT_EQ(scaled.width, c.expected.width);
                EXPECT_EQ(scaled.height, c.expected.height);
            } else {
                EXPECT_EQ(scaled.rc, spi::TooLarge);
            }
            if (RENUMBRA_MEASURES_MEMORY) {
                EXPECT_GE(whole.peakGrowth, 0);
                EXPECT_LT(whole.peakGrowth, 16 << 20) << "refused, yet memory was sought";
                EXPECT_GE(scaled.peakGrowth, 0);
                EXPECT_LE(scaled.peakGrowth, SPI_DECODE_BUDGET_BYTES);
            }
        }
        // A 24-megapixel TIFF in one tall strip is read a line at a time: it
        // fits whole, and reduced it takes a few megabytes.
        const std::string tall = dir.write("tall.tif", encodeFlatTiff(6000, 4000, Green));
        const Outcome tallWhole = decodeInChild("tiff", tall, 0, 0);
        EXPECT_EQ(tallWhole.rc, 0);
        EXPECT_EQ(tallWhole.width, 6000);
        const Outcome tallScaled = decodeInChild("tiff", tall, 1000, 1000);
        EXPECT_EQ(tallScaled.rc, 0);
        EXPECT_EQ(tallScaled.width, 1000);
        EXPECT_EQ(tallScaled.height, 667);
        if (RENUMBRA_MEASURES_MEMORY) {
            EXPECT_LE(tallWhole.peakGrowth, SPI_DECODE_BUDGET_BYTES);
            EXPECT_LE(tallScaled.peakGrowth, 32 << 20);
        }

        // A lossy frame header of 16383 x 16383 over a few bytes of data: the
        // decode fails or shows what little there is, within the budget.
        const std::string path = dir.write("lossy.webp", hugeLossyWebp());
        EXPECT_EQ(decodeInChild("webp", path, 0, 0).rc, spi::TooLarge);
        const Outcome scaled = decodeInChild("webp", path, 1000, 1000);
        EXPECT_NE(scaled.rc, -1) << "the child did not report";
        if (RENUMBRA_MEASURES_MEMORY) {
            EXPECT_LE(scaled.peakGrowth, SPI_DECODE_BUDGET_BYTES);
        }
    }

    // Files that declare a small or bounded picture while the libraries
    // would fill far more: a HEIF grid whose canvas is larger than the size
    // it states, and progressive JPEGs (alone or as a raw file's preview)
    // whose coefficients are all held while their scans are read. Each is
    // refused before the memory is sought; the grid whose canvas is its
    // stated size decodes.
    TEST_F(BudgetTest, BombsAreRefusedWithinTheBudget)
    {
        const std::string tile = encodeHeif(Image::quadrants(64, 64), HeifCodec::Hevc);
        const std::string honest = dir.write("honest.heic", testsupport::heifGrid(tile, 64, 64, 64, 64));
        Picture picture;
        ASSERT_EQ(plugin("heif").picture(honest, picture), 0);
        EXPECT_EQ(picture.width, 64);
        EXPECT_TRUE(near(picture.at(16, 16), Red, 40));
        EXPECT_TRUE(near(picture.at(48, 48), Yellow, 40));

        testsupport::DngPicture dng;
        dng.previewJpeg = testsupport::flatProgressiveJpeg(16384, 16384, 10);
        const struct {
            const char* name;
            const char* plugin;
            std::string bytes;
        } cases[] = {
            { "canvas.heic", "heif", testsupport::heifGrid(tile, 64, 64, 16000, 16000) },
            { "wide.heic", "heif", testsupport::heifGrid(tile, 64, 64, 30000, 30000) },
            { "scans.jpg", "jpeg", dng.previewJpeg },
            { "scans.dng", "raw", testsupport::makeDng(dng) },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string path = dir.write(c.name, c.bytes);
            for (const int box : { 0, 1000 }) {
                const Outcome outcome = decodeInChild(c.plugin, path, box, box);
                EXPECT_EQ(outcome.rc, spi::TooLarge);
                if (RENUMBRA_MEASURES_MEMORY) {
                    EXPECT_GE(outcome.peakGrowth, 0);
                    EXPECT_LT(outcome.peakGrowth, 32 << 20) << "refused, yet memory was sought";
                }
            }
        }
    }

    // A FIFO put where the host found a picture: no entry point waits for a
    // writer, and none takes it for a picture.
    TEST_F(BudgetTest, APipeInThePicturesPlaceIsRefusedWithoutWaiting)
    {
        const std::string fifo = dir / "picture.jpg";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        ::alarm(60); // a watchdog: an entry point that waits for a writer ends the test here
        for (const std::string& name : pluginNames()) {
            SCOPED_TRACE(name);
            const SpiPlugin& spi = plugin(name);
            SpiPictureInfo info {};
            EXPECT_NE(spi.info(fifo, info), 0);
            Picture picture;
            EXPECT_NE(spi.picture(fifo, picture), 0);
            EXPECT_NE(spi.scaled(fifo, 100, 100, picture), 0);
            const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(fd, 0);
            EXPECT_EQ(spi.isSupportedFd(fifo, fd), 0);
            ::close(fd);
        }
        ::alarm(0);
    }

} // namespace
} // namespace spitest
