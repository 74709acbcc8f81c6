#include "plugins/spi_common.h"
#include "plugins/tests/Fixtures.h"
#include "tests/support/HostileFiles.h"

#include <cstdlib>
#include <vector>

namespace spitest {
namespace {

    using StopTest = testsupport::TempDirTest;

    // What the plug-in told the host's callback, and from which call on the
    // host answers "stop" (0: never).
    struct Host {
        int stopAt = 0;
        std::vector<std::pair<int32_t, int32_t>> calls;

        static int32_t progress(int32_t num, int32_t denom, intptr_t data)
        {
            auto* host = reinterpret_cast<Host*>(data);
            host->calls.emplace_back(num, denom);
            return host->stopAt && static_cast<int>(host->calls.size()) >= host->stopAt ? 1 : 0;
        }
    };

    // Every plug-in reports its progress between rows or scans and stops at
    // the first "stop": the call fails with the ABI's abort code, hands
    // nothing over and asks no more. Left to run, it reports counts that
    // never pass their total.
    TEST_F(StopTest, EveryPluginStopsWhenTheHostSaysSo)
    {
        const Image picture = Image::quadrants(160, 100);
        const struct {
            const char* name;
            const char* plugin;
            std::string bytes;
        } cases[] = {
            { "plain.jpg", "jpeg", encodeJpeg(picture) },
            { "progressive.jpg", "jpeg", encodeProgressiveJpeg(picture) },
            { "plain.png", "png", encodePng(picture, PngKind::Rgba8) },
            { "interlaced.png", "png", encodePng(picture, PngKind::Rgb16Interlaced) },
            { "plain.gif", "gif", encodeGif({ picture }) },
            { "strips.tif", "tiff", encodeTiff({ picture }) },
            { "alpha.tif", "tiff", encodeTiff({ picture }, true) },
            { "lossy.webp", "webp", encodeWebp(picture, false, false) },
            { "lossless.webp", "webp", encodeWebp(picture, true, false) },
            { "plain.heic", "heif", encodeHeif(picture, HeifCodec::Hevc) },
            { "preview.dng", "raw", dngWithPreview(picture) },
            { "sensor.dng", "raw", testsupport::makeDng({}) },
        };
        for (const auto& c : cases) {
            const std::string path = dir.write(c.name, c.bytes);
            for (const int box : { 0, 50 }) {
                SCOPED_TRACE(std::string(c.name) + (box ? " scaled" : " whole"));
                Host running;
                Picture out;
                ASSERT_EQ(
                    plugin(c.plugin).withProgress(path, box, box, Host::progress, intptr_t(&running), out),
                    0);
                ASSERT_FALSE(running.calls.empty()) << "never reported its progress";
                for (const auto& [num, denom] : running.calls) {
                    EXPECT_GE(num, 0);
                    EXPECT_LE(num, denom);
                }
                Host stopping;
                stopping.stopAt = 1;
                EXPECT_EQ(
                    plugin(c.plugin).withProgress(path, box, box, Host::progress, intptr_t(&stopping), out),
                    SPI_ABORTED);
                EXPECT_EQ(stopping.calls.size(), 1u) << "went on after the host said stop";
            }
        }
    }

    // The CPU time budget, lowered for the test so that it is reached at
    // once: a decode that runs past it fails as timed out, whether the
    // libraries work through scans (a progressive JPEG, alone or as a raw
    // file's preview) or through a sensor's rows. Quick pictures are not
    // touched by it at the normal budget.
    TEST_F(StopTest, ADecodePastItsCpuTimeFails)
    {
        const std::string slow = testsupport::flatProgressiveJpeg(4096, 4096, 500);
        testsupport::DngPicture dng;
        dng.width = 2048;
        dng.height = 2048;
        dng.previewJpeg = slow;
        testsupport::DngPicture sensor;
        sensor.width = 3000;
        sensor.height = 2000;
        const struct {
            const char* name;
            const char* plugin;
            std::string bytes;
        } cases[] = {
            { "scans.jpg", "jpeg", slow },
            { "scans.dng", "raw", testsupport::makeDng(dng) },
            { "sensor.dng", "raw", testsupport::makeDng(sensor) },
            { "big.png", "png", encodeFlatPng(4000, 4000, 100) },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string path = dir.write(c.name, c.bytes);
            ::setenv("RENUMBRA_SPI_CPU_BUDGET_MS", "1", 1);
            Picture out;
            EXPECT_EQ(plugin(c.plugin).scaled(path, 200, 200, out), spi::TimedOut);
            ::unsetenv("RENUMBRA_SPI_CPU_BUDGET_MS");
        }
        const std::string quick = dir.write("quick.jpg", encodeProgressiveJpeg(Image::quadrants(160, 100)));
        Picture out;
        EXPECT_EQ(plugin("jpeg").scaled(quick, 50, 50, out), 0);
    }

    // The budget can be lowered from outside, never raised.
    TEST_F(StopTest, TheCpuBudgetIsNeverRaisedFromOutside)
    {
        const std::string path = dir.write("scans.jpg", testsupport::flatProgressiveJpeg(512, 512, 40));
        for (const char* value : { "100000000", "-5", "abc" }) {
            SCOPED_TRACE(value);
            ::setenv("RENUMBRA_SPI_CPU_BUDGET_MS", value, 1);
            Picture out;
            EXPECT_EQ(plugin("jpeg").scaled(path, 100, 100, out), 0);
            ::unsetenv("RENUMBRA_SPI_CPU_BUDGET_MS");
        }
    }

} // namespace
} // namespace spitest
