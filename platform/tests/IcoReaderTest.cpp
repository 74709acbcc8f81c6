/*
 * Checks ReadIco and ReadIcoFile on icon files assembled in memory. IconDib or Png makes the
 * picture of an entry, IcoFile puts a directory in front of the pictures, and the bitmap that
 * comes back is compared with 0xAARRGGBB values. Broken files come from changing or cutting a good
 * one, or from giving an entry unusable data, and ErrorText turns the raised UserError into text
 * to compare.
 */
#include "platform/IcoReader.h"
#include "platform/UserError.h"
#include "tests/support/DibBuilder.h"

#include "tests/support/TempDir.h"
#include <gtest/gtest.h>

#ifdef _WIN32
#include <initguid.h>

#include <objbase.h>
#include <wincodec.h>
#else
#include <png.h>
#endif

using namespace platform;
using namespace dibtest;

namespace {

// Opaque pixels as 0xAARRGGBB; in the rows of a DIB the bytes run blue, green, red, so A is
// written 0x33, 0x22, 0x11.
constexpr uint32_t A = 0xFF112233;
constexpr uint32_t B = 0xFFAABBCC;
constexpr uint32_t C = 0xFF405060;

struct IconImage {
    uint8_t width, height; // as in the directory: 0 means 256
    uint16_t bitCount;
    Data data;
};

// Lays out the 6-byte header, a 16-byte entry per image, then the image data in the same order.
// With two images the first data begins at 6 + 2 * 16 = 38. The dimensions and bit count of an
// entry are taken as given, so a test may let them disagree with the data.
Data IcoFile(const std::vector<IconImage>& images)
{
    Data d;
    Put16(d, 0);
    Put16(d, 1);
    Put16(d, uint32_t(images.size()));
    size_t offset = 6 + 16 * images.size();
    for (const IconImage& image : images) {
        d.push_back(image.width);
        d.push_back(image.height);
        d.push_back(0);
        d.push_back(0);
        Put16(d, 1);
        Put16(d, image.bitCount);
        Put32(d, uint32_t(image.data.size()));
        Put32(d, uint32_t(offset));
        offset += image.data.size();
    }
    for (const IconImage& image : images)
        d = d + image.data;
    return d;
}

// An icon DIB: the header gives the doubled height; colour rows, then mask rows.
Data IconDib(int width, int height, uint16_t bitCount, const std::vector<Data>& colourRows,
    const std::vector<Data>& maskRows)
{
    return InfoHeader({ .width = width, .height = 2 * height, .bitCount = bitCount }) + Rows(colourRows)
        + Rows(maskRows);
}

// 2 x 2: colour top row C A, bottom row A B; the mask clears the top-left pixel.
Data MaskedDib()
{
    // Rows are given bottom first, so A B comes before C A and the mask's second row belongs to
    // the top; its highest bit, 0x80, is the leftmost pixel.
    return IconDib(2, 2, 24,
        { { 0x33, 0x22, 0x11, 0xCC, 0xBB, 0xAA }, { 0x60, 0x50, 0x40, 0x33, 0x22, 0x11 } },
        { { 0x00 }, { 0x80 } });
}

#ifdef _WIN32
// A PNG file of 0xAARRGGBB pixels, written by Windows' own imaging component.
Data Png(int width, int height, const std::vector<uint32_t>& argb)
{
    EXPECT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    IWICImagingFactory* factory = nullptr;
    IStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    // The chain stops at the first failure, so no call runs on a pointer that an earlier one
    // failed to fill. SetPixelFormat may put another format in its argument, hence the comparison
    // before the pixels are written as BGRA.
    const bool written = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IWICImagingFactory, reinterpret_cast<void**>(&factory)))
        && SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))
        && SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder))
        && SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache))
        && SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr))
        && SUCCEEDED(frame->SetSize(UINT(width), UINT(height))) && SUCCEEDED(frame->SetPixelFormat(&format))
        && IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA)
        && SUCCEEDED(frame->WritePixels(UINT(height), UINT(width) * 4, UINT(argb.size() * 4),
            reinterpret_cast<BYTE*>(const_cast<uint32_t*>(argb.data()))))
        && SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
    EXPECT_TRUE(written);
    Data out;
    HGLOBAL block = nullptr;
    if (written && SUCCEEDED(GetHGlobalFromStream(stream, &block))) {
        // Stat gives the stream's length, as the memory block may be larger. The bytes are copied
        // out now because the block is freed with the stream, which was created with TRUE for
        // that.
        STATSTG stat {};
        stream->Stat(&stat, STATFLAG_NONAME);
        const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
        out.assign(bytes, bytes + stat.cbSize.QuadPart);
        GlobalUnlock(block);
    }
    // The interfaces have to go before CoUninitialize; a pointer is still null if its step was not
    // reached.
    for (IUnknown* held : std::initializer_list<IUnknown*> { frame, encoder, stream, factory })
        if (held)
            held->Release();
    CoUninitialize();
    return out;
}
#else
Data Png(int width, int height, const std::vector<uint32_t>& argb)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    // 0xAARRGGBB stored little-endian gives the byte order blue, green, red, alpha.
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    // Without a buffer libpng only reports the size it needs; the second call writes the file and
    // sets size to the bytes written.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, argb.data(), 0, nullptr));
    Data out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, argb.data(), 0, nullptr));
    out.resize(size);
    return out;
}
#endif

std::string ErrorText(const Data& file)
{
    try {
        ReadIco(file);
    } catch (const UserError& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(IcoReader, TakesTheLargestEntryAndAppliesItsMask)
{
    const Data small = IconDib(1, 1, 24, { { 0, 0, 0 } }, { { 0 } });
    const Bitmap bitmap = ReadIco(IcoFile({ { 1, 1, 24, small }, { 2, 2, 24, MaskedDib() } }));
    ASSERT_EQ(bitmap.width, 2);
    ASSERT_EQ(bitmap.height, 2);
    EXPECT_TRUE(bitmap.hasAlpha);
    EXPECT_EQ(bitmap.pixels, (std::vector<uint32_t> { 0, A, A, B }));
}

TEST(IcoReader, AmongEqualSizesTakesTheDeepestColour)
{
    const Data garbage(60, 0xEE); // never decoded
    const Data deep = IconDib(1, 1, 32, { { 0x33, 0x22, 0x11, 0xFF } }, { { 0 } });
    const Bitmap bitmap = ReadIco(IcoFile({ { 1, 1, 8, garbage }, { 1, 1, 32, deep } }));
    EXPECT_EQ(bitmap.pixels, (std::vector<uint32_t> { A }));
}

TEST(IcoReader, ThirtyTwoBitIconsUseTheirAlphaUnlessItIsAllZero)
{
    // The mask 0xC0 covers both pixels and is ignored, since the alpha is in use: 0x80 survives.
    const Data withAlpha
        = IconDib(2, 1, 32, { { 0x33, 0x22, 0x11, 0x80, 0xCC, 0xBB, 0xAA, 0xFF } }, { { 0xC0 } });
    EXPECT_EQ(
        ReadIco(IcoFile({ { 2, 1, 32, withAlpha } })).pixels, (std::vector<uint32_t> { 0x80112233, B }));
    // With both alpha bytes 0 the mask decides: 0x40 is the second pixel, which becomes 0, while
    // the first turns opaque.
    const Data zeroAlpha
        = IconDib(2, 1, 32, { { 0x33, 0x22, 0x11, 0x00, 0xCC, 0xBB, 0xAA, 0x00 } }, { { 0x40 } });
    EXPECT_EQ(ReadIco(IcoFile({ { 2, 1, 32, zeroAlpha } })).pixels, (std::vector<uint32_t> { A, 0 }));
}

TEST(IcoReader, IconWithoutItsMaskStaysOpaque)
{
    // The header still gives the doubled height, 2 for one row, but the data ends after the colour
    // row.
    const Data noMask
        = InfoHeader({ .width = 1, .height = 2, .bitCount = 24 }) + Rows({ { 0x60, 0x50, 0x40 } });
    EXPECT_EQ(ReadIco(IcoFile({ { 1, 1, 24, noMask } })).pixels, (std::vector<uint32_t> { C }));
}

TEST(IcoReader, DecodesEmbeddedPng)
{
    const std::vector<uint32_t> argb { 0x80112233, B, C, A, 0x00000000, B };
    const Bitmap bitmap = ReadIco(IcoFile({ { 3, 2, 32, Png(3, 2, argb) } }));
    ASSERT_EQ(bitmap.width, 3);
    ASSERT_EQ(bitmap.height, 2);
    EXPECT_EQ(bitmap.pixels, argb);
}

TEST(IcoReader, ZeroLengthGivesNoPictureAndBmpContentIsReadAsBmp)
{
    EXPECT_TRUE(ReadIco({}).empty());
    const Data bmp = BmpFile(InfoHeader({ .width = 1, .height = 1 }), Rows({ { 0x33, 0x22, 0x11 } }));
    EXPECT_EQ(ReadIco(bmp).pixels, (std::vector<uint32_t> { A }));
}

TEST(IcoReader, BrokenIconsRaiseTheReaderErrors)
{
    const std::string invalid = "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です";
    const std::string stream = "ｽﾄﾘｰﾑからの読み込みｴﾗｰ";
    const Data good = IcoFile({ { 2, 2, 24, MaskedDib() } });
    Data badReserved = good;
    badReserved[0] = 1;
    Data badType = good;
    badType[2] = 3;
    Data noEntries = good;
    noEntries[4] = 0;
    Data farData = good;
    // Byte 18 is the lowest byte of the first entry's offset: 6 for the header and 12 into the
    // entry. It goes from 22 to 255, beyond the end of this small file.
    farData[18] = 0xFF; // offset of the image data
    const Data masked = MaskedDib();
    Data corruptPng = Png(2, 2, { A, B, C, A });
    corruptPng[corruptPng.size() / 2] ^= 0xFF;
    // A width byte of 0 says 256, so the PNG that is too wide can show it only in its own header.
    // The cuts at 5 and 12 fall inside the 6-byte header and the first 16-byte entry; 45 leaves 5
    // bytes of colour after a 40-byte DIB header.
    struct {
        const char* name;
        Data file;
        std::string expected;
    } cases[] = {
        { "reserved field set", badReserved, invalid },
        { "neither icon nor cursor", badType, invalid },
        { "no entries", noEntries, invalid },
        { "image neither DIB nor PNG", IcoFile({ { 1, 1, 8, Data(60, 0xEE) } }), invalid },
        { "corrupt PNG", IcoFile({ { 2, 2, 32, corruptPng } }), invalid },
        { "PNG too large",
            IcoFile(
                { { 0, 1, 32, Png(int(MaxIconPngSide) + 1, 1, std::vector<uint32_t>(MaxIconPngSide + 1)) } }),
            invalid },
        { "ends inside the directory", Data(good.begin(), good.begin() + 5), stream },
        { "ends inside the entries", Data(good.begin(), good.begin() + 12), stream },
        { "image data past the end", farData, stream },
        { "ends inside the colour rows", IcoFile({ { 2, 2, 24, Data(masked.begin(), masked.begin() + 45) } }),
            stream },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorText(c.file), c.expected);
    }
}

TEST(IcoReader, ReadsFromAFile)
{
    testsupport::TempDir dir;
    const Bitmap bitmap = ReadIcoFile(dir.write("a.ico", Text(IcoFile({ { 2, 2, 24, MaskedDib() } }))));
    EXPECT_EQ(bitmap.width, 2);
    try {
        ReadIcoFile(dir / "gone.ico");
        ADD_FAILURE() << "no error";
    } catch (const UserError& error) {
        // The / binds before +, so the full path is joined first and then set into the message.
        EXPECT_EQ(std::string(error.what()), "ﾌｧｲﾙ " + dir / "gone.ico" + " は開けません");
    }
}

} // namespace
