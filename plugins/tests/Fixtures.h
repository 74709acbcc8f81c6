#pragma once

// Helpers shared by the plug-in tests: writing fixtures and comparing pixels.

#include "plugins/tests/Encoders.h"
#include "plugins/tests/SpiPlugin.h"

#include "tests/support/DngFile.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace spitest {

// The standard fixture size: odd stride padding (34 * 3 = 102, padded to 104)
// and wider than tall, so that a turned picture shows.
inline constexpr int FixtureWidth = 34;
inline constexpr int FixtureHeight = 20;

struct Size {
    int width, height;
};

// The displayed top-left, top-right and bottom-left corners of the quadrant
// picture for each TIFF (Exif) orientation (red TL, green TR, blue BL, yellow
// BR as stored).
struct Turn {
    int orientation;
    Rgba topLeft;
    Rgba topRight;
    Rgba bottomLeft;
};
inline const Turn turns[] = {
    { 1, Red, Green, Blue },
    { 2, Green, Red, Yellow },
    { 3, Yellow, Blue, Green },
    { 4, Blue, Yellow, Red },
    { 5, Red, Blue, Green },
    { 6, Blue, Red, Yellow },
    { 7, Yellow, Green, Blue },
    { 8, Green, Yellow, Red },
};

// A DNG whose sensor data and embedded preview both show the picture. The
// sensor has twice the picture's sides, so that its half-size development
// and the preview are of one size (and raw converters refuse sensors of
// fewer than 22 rows).
inline std::string dngWithPreview(const Image& image)
{
    testsupport::DngPicture dng;
    dng.width = 2 * image.width;
    dng.height = 2 * image.height;
    dng.previewJpeg = encodeJpeg(image);
    return testsupport::makeDng(dng);
}

// One fixture per plug-in, each of the quadrant picture.
struct Sample {
    const char* plugin;
    const char* name;
    std::function<std::string()> make;
};

inline const std::vector<Sample>& samples()
{
    static const std::vector<Sample> all = [] {
        const Image q = Image::quadrants(FixtureWidth, FixtureHeight);
        return std::vector<Sample> {
            { "jpeg", "jpeg", [q] { return encodeJpeg(q); } },
            { "png", "png", [q] { return encodePng(q, PngKind::Rgba8); } },
            { "gif", "gif", [q] { return encodeGif({ q }); } },
            { "tiff", "tiff", [q] { return encodeTiff({ q }); } },
            { "webp", "webp", [q] { return encodeWebp(q, true, false); } },
            { "heif", "heic", [q] { return encodeHeif(q, HeifCodec::Hevc); } },
            { "heif", "avif", [q] { return encodeHeif(q, HeifCodec::Av1); } },
            { "raw", "dng", [q] { return dngWithPreview(q); } },
        };
    }();
    return all;
}

inline const std::vector<std::string>& pluginNames()
{
    static const std::vector<std::string> names = { "jpeg", "png", "gif", "tiff", "webp", "heif", "raw" };
    return names;
}

// Each plug-in loaded once for the whole test program.
inline const SpiPlugin& plugin(const std::string& name)
{
    static std::map<std::string, std::unique_ptr<SpiPlugin>> loaded;
    auto& slot = loaded[name];
    if (!slot)
        slot = std::make_unique<SpiPlugin>(name);
    return *slot;
}

// Half-transparent colour over white: each channel c becomes (c + 255) / 2.
inline Rgba halfOverWhite(Rgba c)
{
    auto mix = [](int v) { return static_cast<uint8_t>((v * 128 + 255 * 127 + 127) / 255); };
    return { mix(c.r), mix(c.g), mix(c.b), 255 };
}

inline testing::AssertionResult near(const Bgr& actual, const Rgba& expected, int tolerance)
{
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance
        && std::abs(actual.b - expected.b) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
        << "got RGB(" << actual.r << "," << actual.g << "," << actual.b << ") expected RGB("
        << int(expected.r) << "," << int(expected.g) << "," << int(expected.b) << ") within " << tolerance;
}

} // namespace spitest
