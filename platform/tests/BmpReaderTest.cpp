/*
 * Checks that a BMP file on disk becomes top-down 32-bit pixels, and that a failed read throws a
 * UserError with the exact expected text. A good 2 x 2 file is built in memory, and several broken
 * ones are copies of it with a byte changed or the end cut off. Each is written to a temporary
 * folder and read back from there.
 */
#include "platform/BmpReader.h"
#include "platform/UserError.h"
#include "tests/support/DibBuilder.h"

#include "tests/support/TempDir.h"
#include <gtest/gtest.h>

using namespace platform;
using namespace dibtest;

namespace {

const std::string InvalidBitmap = "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です";
const std::string StreamReadError = "ｽﾄﾘｰﾑからの読み込みｴﾗｰ";

// 2 x 2, 8 bits, bottom-up: top row 1 0, bottom row 0 1.
Data SmallBmp()
{
    return BmpFile(
        InfoHeader(
            { .width = 2, .height = 2, .bitCount = 8, .colorsUsed = 2, .palette = { 0x000000, 0xFFFFFF } }),
        Rows({ { 0, 1 }, { 1, 0 } }));
}

// Catches UserError alone, so an exception of another type fails the test by itself. The fallback
// text equals no expected message, so a read that wrongly succeeds shows up in the comparison.
std::string ErrorText(const std::function<void()>& read)
{
    try {
        read();
    } catch (const UserError& error) {
        return error.what();
    }
    return "(no error)";
}

class BmpReaderTest : public testsupport::TempDirTest { };

TEST_F(BmpReaderTest, ReadsABmpFile)
{
    const Bitmap bitmap = ReadBmpFile(dir.write("small.bmp", Text(SmallBmp())));
    ASSERT_EQ(bitmap.width, 2);
    ASSERT_EQ(bitmap.height, 2);
    EXPECT_EQ(bitmap.pixels, (std::vector<uint32_t> { 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF }));
}

TEST_F(BmpReaderTest, ZeroLengthFileGivesNoPictureAndNoError)
{
    // Zero bytes are a special case: a file of one byte already raises the stream read error.
    EXPECT_TRUE(ReadBmpFile(dir.write("empty.bmp", "")).empty());
}

TEST_F(BmpReaderTest, BrokenFilesRaiseTheirErrors)
{
    const Data good = SmallBmp();
    Data farOffset = good;
    // Byte 10 is the low byte of the pixel offset. The good file has 70 bytes with its pixels at
    // 62 (14 + 40 + 8), so 200 lies past the end, and the 20 used next lies inside the info
    // header.
    farOffset[10] = 200;
    Data overlapping = good;
    overlapping[10] = 20;
    Data badHeader = good;
    badHeader[14] = 99;
    struct {
        const char* name;
        std::string content;
        std::string expected;
    } cases[] = {
        { "not BM", "GIF89a and more", InvalidBitmap },
        { "lower-case bm", "bm" + Text(good).substr(2), InvalidBitmap },
        { "unknown header size", Text(badHeader), InvalidBitmap },
        { "pixel offset inside the headers", Text(overlapping), InvalidBitmap },
        { "bit count 7", Text(BmpFile(InfoHeader({ .width = 1, .height = 1, .bitCount = 7 }), Data(4))),
            InvalidBitmap },
        { "one byte", "B", StreamReadError },
        { "ends inside the file header", "BM\x10\0\0", StreamReadError },
        { "ends inside the info header", Text(good).substr(0, 30), StreamReadError },
        { "ends inside the colour table", Text(good).substr(0, 14 + 40 + 5), StreamReadError },
        { "pixel offset past the end", Text(farOffset), StreamReadError },
        { "ends inside the pixels", Text(good).substr(0, good.size() - 3), StreamReadError },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("broken.bmp", c.content);
        EXPECT_EQ(ErrorText([&] { ReadBmpFile(path); }), c.expected);
    }
}

TEST_F(BmpReaderTest, FileThatCannotBeOpenedNamesItsPath)
{
    const std::string missing = dir / "gone.bmp";
    EXPECT_EQ(ErrorText([&] { ReadBmpFile(missing); }), "ﾌｧｲﾙ " + missing + " は開けません");
    // Linux lets a folder be opened for reading, so a failing open alone would not catch this.
    EXPECT_EQ(ErrorText([&] { ReadBmpFile(dir.path()); }), "ﾌｧｲﾙ " + dir.path() + " は開けません");
}

TEST_F(BmpReaderTest, PipeIsRefusedWithoutWaitingForAWriter)
{
    const std::string pipe = dir / "pipe.bmp";
    // Opening a FIFO for reading normally blocks until a writer comes. None does here, so a reader
    // that waits would hang the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(ErrorText([&] { ReadBmpFile(pipe); }), "ﾌｧｲﾙ " + pipe + " は開けません");
}

} // namespace
