// The pictures that the Windows plug-in's tests decode under Wine
// (spihost/win32/tests/pictures) and, beside each, what the Linux decoders
// make of it ("<name>.argb"): the Windows tests hold wic.spi to these pixels.
// This test keeps each dump equal to what the Linux plug-in (or, for BMP and
// ICO, the program's own reader) decodes from the picture today. With
// RENUMBRA_WRITE_WIC_FIXTURES naming a folder it writes the pictures and
// their dumps there afresh.

#include "platform/BmpReader.h"
#include "platform/IcoReader.h"
#include "plugins/tests/Encoders.h"
#include "plugins/tests/Fixtures.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace spitest {
namespace {

    // Smooth colour everywhere, so that a lossy picture comes back close.
    Image Gradient(int width, int height, bool alpha)
    {
        Image image;
        image.width = width;
        image.height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.pixels.push_back({ uint8_t(x * 255 / (width - 1)), uint8_t(y * 255 / (height - 1)),
                    uint8_t(200 - y * 2), uint8_t(alpha ? x * 255 / (width - 1) : 255) });
        return image;
    }

    // Transparent on its diagonal.
    Image Holed(Image image)
    {
        for (int i = 0; i < std::min(image.width, image.height); ++i)
            image.pixels[size_t(i) * image.width + i].a = 0;
        return image;
    }

    void Le(std::string& out, uint32_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out += char(v >> (8 * i));
    }

    // A 24-bit bottom-up BMP.
    std::string Bmp(const Image& image)
    {
        const uint32_t stride = (uint32_t(image.width) * 3 + 3) & ~3u;
        std::string out = "BM";
        Le(out, 54 + stride * image.height, 4);
        Le(out, 0, 4);
        Le(out, 54, 4);
        for (uint32_t v : { 40u, uint32_t(image.width), uint32_t(image.height) })
            Le(out, v, 4);
        Le(out, 1, 2);
        Le(out, 24, 2);
        for (int i = 0; i < 6; ++i)
            Le(out, i == 1 ? stride * image.height : 0, 4);
        for (int y = image.height - 1; y >= 0; --y) {
            for (int x = 0; x < image.width; ++x) {
                const Rgba p = image.at(x, y);
                out += { char(p.b), char(p.g), char(p.r) };
            }
            out.append(stride - image.width * 3, '\0');
        }
        return out;
    }

    // An icon of one opaque 32-bit image.
    std::string Ico(const Image& image)
    {
        const uint32_t mask = ((uint32_t(image.width) + 31) / 32 * 4) * image.height;
        const uint32_t bytes = 40 + uint32_t(image.width) * image.height * 4 + mask;
        std::string out;
        Le(out, 0, 2);
        Le(out, 1, 2);
        Le(out, 1, 2);
        out += { char(image.width), char(image.height), 0, 0 };
        Le(out, 1, 2); // planes
        Le(out, 32, 2);
        Le(out, bytes, 4);
        Le(out, 22, 4);
        for (uint32_t v : { 40u, uint32_t(image.width), uint32_t(image.height) * 2 })
            Le(out, v, 4);
        Le(out, 1, 2);
        Le(out, 32, 2);
        for (int i = 0; i < 6; ++i)
            Le(out, 0, 4);
        for (int y = image.height - 1; y >= 0; --y)
            for (int x = 0; x < image.width; ++x) {
                const Rgba p = image.at(x, y);
                out += { char(p.b), char(p.g), char(p.r), char(0xFF) };
            }
        out.append(mask, '\0');
        return out;
    }

    struct Fixture {
        const char* file;
        const char* plugin; // null: the program's own reader
        std::string (*make)();
    };

    const Fixture Fixtures[] = {
        { "photo.jpg", "jpeg", [] { return encodeJpeg(Gradient(48, 32, false)); } },
        { "turned.jpg", "jpeg", [] { return encodeJpeg(Gradient(48, 32, false), 6); } },
        { "alpha.png", "png", [] { return encodePng(Gradient(40, 24, true), PngKind::Rgba8); } },
        { "deep.png", "png", [] { return encodePng(Gradient(40, 24, false), PngKind::Rgb16Interlaced); } },
        { "palette.png", "png", [] { return encodePng(Image::quadrants(20, 12), PngKind::Palette); } },
        { "grey16.png", "png", [] { return encodePng(Gradient(40, 24, false), PngKind::Grey16); } },
        { "progressive.jpg", "jpeg", [] { return encodeProgressiveJpeg(Gradient(48, 32, false)); } },
        { "cmyk.jpg", "jpeg", [] { return encodeCmykJpeg(Gradient(48, 32, false), false); } },
        { "ycck.jpg", "jpeg", [] { return encodeCmykJpeg(Gradient(48, 32, false), true); } },
        { "alpha.tif", "tiff", [] { return encodeTiff({ Gradient(36, 20, true) }, true); } },
        { "quadrants.gif", "gif", [] { return encodeGif({ Image::quadrants(20, 12) }); } },
        // A frame at (4, 2) of a larger screen, with transparent pixels.
        { "framed.gif", "gif", [] { return encodeGif({ Holed(Image::quadrants(12, 8)) }, { 24, 16, 4, 2 }); } },
        { "gradient.tif", "tiff", [] { return encodeTiff({ Gradient(36, 20, false) }); } },
        // Orientation 7: mirrored and upside down, and not turned on its side.
        { "flipped.tif", "tiff", [] { return encodeTiff({ Gradient(36, 20, false) }, false, 4, 7); } },
        { "gradient.bmp", nullptr, [] { return Bmp(Gradient(30, 18, false)); } },
        { "icon.ico", nullptr, [] { return Ico(Gradient(16, 16, false)); } },
    };

    std::string ReadAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }

    // Width, height and the pixels top row first as 0xAARRGGBB, little-endian.
    std::string DumpOf(const Fixture& fixture, const std::string& path)
    {
        std::string dump;
        if (fixture.plugin) {
            Picture picture;
            if (plugin(fixture.plugin).picture(path, picture) != 0)
                return {};
            Le(dump, picture.width, 4);
            Le(dump, picture.height, 4);
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x) {
                    const Bgr p = picture.at(x, y);
                    Le(dump, 0xFF000000u | uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | uint32_t(p.b), 4);
                }
            return dump;
        }
        const std::string upper = path.substr(path.size() - 4);
        const platform::Bitmap bitmap
            = upper == ".ico" ? platform::ReadIcoFile(path) : platform::ReadBmpFile(path);
        Le(dump, bitmap.width, 4);
        Le(dump, bitmap.height, 4);
        for (uint32_t pixel : bitmap.pixels)
            Le(dump, pixel, 4);
        return dump;
    }

    TEST(WicFixtures, DumpsAreWhatTheLinuxDecodersMake)
    {
        if (const char* out = std::getenv("RENUMBRA_WRITE_WIC_FIXTURES")) {
            for (const Fixture& fixture : Fixtures) {
                const std::string path = std::string(out) + "/" + fixture.file;
                std::ofstream(path, std::ios::binary) << fixture.make();
                std::ofstream(path + ".argb", std::ios::binary) << DumpOf(fixture, path);
            }
        }
        for (const Fixture& fixture : Fixtures) {
            const std::string path = std::string(RENUMBRA_WIC_PICTURES_DIR) + "/" + fixture.file;
            const std::string dump = DumpOf(fixture, path);
            ASSERT_FALSE(dump.empty()) << path;
            EXPECT_TRUE(dump == ReadAll(path + ".argb")) << path << " decodes otherwise than its dump";
        }
    }

} // namespace
} // namespace spitest
