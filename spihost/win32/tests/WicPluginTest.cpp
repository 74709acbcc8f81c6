// wic.spi / wic.sph through the host, held to the pixels the Linux decoders
// make of the same pictures (pictures/*.argb, kept true by the Linux test
// WicFixtures.DumpsAreWhatTheLinuxDecodersMake).

#include "spihost/win32/ClassicSpiHost.h"
#include "spihost/win32/tests/WinTestSupport.h"

#include <cstdlib>
#include <string>

namespace {

using spihost::ClassicSpiHost;
using wintest::Picture;
using wintest::TestPlugin;

uint32_t Le32(const std::string& bytes, size_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

// A pixel laid over white, as the plug-ins hand transparent pixels over.
uint32_t OverWhite(uint32_t argb)
{
    const unsigned a = argb >> 24;
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned c = (argb >> shift) & 0xFF;
        out |= uint32_t((c * a + 255u * (255u - a) + 127u) / 255u) << shift;
    }
    return out;
}

void ExpectPixelsOf(const platform::Bitmap& bitmap, const std::string& picture, int tolerance)
{
    const std::string dump = wintest::ReadBytes(Picture(picture + ".argb"));
    ASSERT_GE(dump.size(), 8u) << picture;
    const int width = int(Le32(dump, 0));
    const int height = int(Le32(dump, 4));
    ASSERT_EQ(dump.size(), 8 + size_t(width) * height * 4) << picture;
    ASSERT_EQ(bitmap.width, width) << picture;
    ASSERT_EQ(bitmap.height, height) << picture;
    int worst = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t want = OverWhite(Le32(dump, 8 + (size_t(y) * width + x) * 4));
            const uint32_t got = bitmap.at(x, y) | 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8)
                worst = std::max(worst, std::abs(int((want >> shift) & 0xFF) - int((got >> shift) & 0xFF)));
        }
    EXPECT_LE(worst, tolerance) << picture;
}

struct PictureCase {
    const char* file;
    int tolerance; // JPEG decoders may round differently
};

// A JPEG whose colour is stored at half the resolution (4:2:0): the two
// decoders bring the colour up to full size differently where its blocks
// meet (every 16 pixels and at the picture's edges); measured under Wine 8,
// up to 5 there, within 2 elsewhere.
constexpr int HalfColourJpeg = 5;

const PictureCase Pictures[] = {
    { "photo.jpg", 2 },
    { "turned.jpg", 2 }, // Exif orientation 6: shown upright, 32 x 48
    { "alpha.png", 0 },
    { "deep.png", 0 }, // 16 bits a channel, interlaced
    { "palette.png", 0 },
    { "grey16.png", 0 },
    { "progressive.jpg", HalfColourJpeg },
    { "cmyk.jpg", 2 }, // Adobe's inverted CMYK
    { "ycck.jpg", HalfColourJpeg },
    { "alpha.tif", 0 }, // unassociated alpha
    { "quadrants.gif", 0 },
    { "framed.gif", 0 }, // on its white screen, transparent pixels white
    { "gradient.tif", 0 },
    { "flipped.tif", 0 }, // orientation 7: flipped both ways as on Linux, not turned
    { "gradient.bmp", 0 },
    { "icon.ico", 0 },
};

class WicPluginTest : public wintest::TempFolderTest {
protected:
    void SetUp() override
    {
        wintest::TempFolderTest::SetUp();
        ASSERT_TRUE(host.AddPlugin(TestPlugin("wic")));
    }
    spihost::ClassicSpiPlugin& wic() { return *host.firstPlugin(); }
    ClassicSpiHost host;
};

// Every format decodes to the Linux pixels (BMP and ICO asked of the
// plug-in directly: the host reads those natively).
TEST_F(WicPluginTest, DecodesAsTheLinuxDecodersDo)
{
    for (const PictureCase& c : Pictures) {
        EXPECT_TRUE(host.Accepts(wic(), Picture(c.file))) << c.file;
        ExpectPixelsOf(host.DecodeWith(wic(), Picture(c.file)), c.file, c.tolerance);
    }
    ASSERT_TRUE(host.SetFile(Picture("photo.jpg")));
    ASSERT_TRUE(host.LoadPicture());
    ExpectPixelsOf(host.bitmap(), "photo.jpg", 2);
}

// A name no code page holds goes through the W calls.
TEST_F(WicPluginTest, ReadsANameOutsideTheCodePage)
{
    const std::string path = dir + "사진🙂.png";
    ASSERT_TRUE(wintest::CopyInto(Picture("alpha.png"), path));
    host.SetShortNamesAllowed(false);
    ASSERT_TRUE(host.SetFile(path));
    ASSERT_TRUE(host.LoadPicture());
    ExpectPixelsOf(host.bitmap(), "alpha.png", 0);
}

// The A calls, a picture in memory and the 2 KB head give the same answers.
TEST_F(WicPluginTest, ReadsFilesMemoryAndHeads)
{
    const std::string bytes = wintest::ReadBytes(Picture("gradient.tif"));
    ASSERT_FALSE(bytes.empty());
    std::string head = bytes.substr(0, SPI_WIN_HEAD_BYTES);
    head.resize(SPI_WIN_HEAD_BYTES, '\0');
    EXPECT_NE(wic().IsSupported("x.tif", reinterpret_cast<uintptr_t>(head.data())), 0);
    const std::string text(SPI_WIN_HEAD_BYTES, 'x');
    EXPECT_EQ(wic().IsSupported("x.tif", reinterpret_cast<uintptr_t>(text.data())), 0);

    const std::string ansi = spihost::AnsiText(platform::win32::Wide(Picture("gradient.tif"))).value();
    for (const bool memory : { false, true }) {
        SCOPED_TRACE(memory);
        const char* buf = memory ? bytes.data() : ansi.c_str();
        const intptr_t len = memory ? intptr_t(bytes.size()) : 0;
        const uint32_t flag = memory ? SPI_WIN_SOURCE_MEMORY : SPI_WIN_SOURCE_FILE;
        SpiWinPictureInfo info {};
        ASSERT_EQ(wic().GetPictureInfo(buf, len, flag, &info), 0);
        EXPECT_EQ(info.width, 36);
        EXPECT_EQ(info.height, 20);
        EXPECT_EQ(info.colorDepth, 24);
        EXPECT_EQ(info.hInfo, nullptr);
        SpiWinHandle header = nullptr;
        SpiWinHandle pixels = nullptr;
        ASSERT_EQ(wic().GetPicture(buf, len, flag, &header, &pixels, nullptr, 0), 0);
        const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(header));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->biWidth, 36);
        EXPECT_EQ(h->biHeight, 20); // bottom-up
        EXPECT_EQ(h->biBitCount, 24);
        EXPECT_GE(GlobalSize(pixels), SIZE_T(108 * 20));
        GlobalUnlock(header);
        GlobalFree(header);
        GlobalFree(pixels);
    }
}

// Truncated and foreign files fail cleanly, and leave the plug-in in the list.
TEST_F(WicPluginTest, RefusesBrokenPictures)
{
    for (const PictureCase& c : Pictures) {
        const std::string bytes = wintest::ReadBytes(Picture(c.file));
        const std::string path = write(std::string("cut-") + c.file, bytes.substr(0, 30));
        host.DecodeWith(wic(), path); // may or may not give a picture: it must only return
    }
    const std::string text = write("text.jpg", "no picture at all, only some text");
    EXPECT_FALSE(host.SetFile(text));
    EXPECT_TRUE(host.DecodeWith(wic(), text).empty());
    EXPECT_EQ(host.firstPlugin(), &wic());
}

// The plug-in describes itself in the classic way.
TEST_F(WicPluginTest, DescribesItself)
{
    const HMODULE library = GetModuleHandleW(platform::win32::Wide(TestPlugin("wic")).c_str());
    ASSERT_NE(library, nullptr);
    const auto info = reinterpret_cast<SpiWinGetPluginInfo>(
        reinterpret_cast<void*>(GetProcAddress(library, "GetPluginInfo")));
    const auto infoW = reinterpret_cast<SpiWinGetPluginInfoW>(
        reinterpret_cast<void*>(GetProcAddress(library, "GetPluginInfoW")));
    ASSERT_TRUE(info && infoW);
    char text[64] = {};
    EXPECT_EQ(info(0, text, sizeof text), 4);
    EXPECT_STREQ(text, "00IN");
    EXPECT_EQ(info(2, text, sizeof text), int(std::string("*.jpg;*.jpeg;*.jpe;*.jfif").size()));
    EXPECT_EQ(info(3, text, 3), 2); // cut to the buffer, terminated
    EXPECT_STREQ(text, "JP");
    EXPECT_EQ(info(99, text, sizeof text), 0);
    wchar_t wide[64] = {};
    EXPECT_EQ(infoW(1, wide, 64), int(std::wstring(L"Renumbra WIC plug-in").size()));
    EXPECT_STREQ(wide, L"Renumbra WIC plug-in");
}

} // namespace
