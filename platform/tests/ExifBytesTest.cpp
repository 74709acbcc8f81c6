#include "platform/ExifBytes.h"
#include "platform/ExifReader.h"
#include "platform/ShootingTimes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One corpus of pictures, made here byte by byte, whose shooting times both
// builds must read alike: Linux reads them with exiv2, Windows with the
// program's own parser (ShootingTimeOfBytes), and the own parser is checked
// on Linux too. The answers are pinned, so the two builds agree through them.
namespace {

using platform::Instant;

struct Field {
    uint16_t tag;
    std::string text; // an ASCII value, its NUL included where the writer puts one
};

void Put16(std::string& out, uint16_t v, bool little)
{
    out += little ? char(v & 0xFF) : char(v >> 8);
    out += little ? char(v >> 8) : char(v & 0xFF);
}

void Put32(std::string& out, uint32_t v, bool little)
{
    for (int i = 0; i < 4; ++i)
        out += char(v >> (little ? 8 * i : 24 - 8 * i));
}

void PutBig32(std::string& out, uint32_t v)
{
    Put32(out, v, false);
}

// A TIFF structure: IFD0 points at an EXIF IFD that holds `fields` (ASCII,
// tags ascending), their values after it.
std::string Tiff(const std::vector<Field>& fields, bool little = true)
{
    std::string out = little ? "II" : "MM";
    Put16(out, 42, little);
    Put32(out, 8, little);
    // IFD0: one entry, the EXIF IFD's offset; then no next IFD.
    const uint32_t exifIfd = 8 + 2 + 12 + 4;
    Put16(out, 1, little);
    Put16(out, 0x8769, little);
    Put16(out, 4, little); // LONG
    Put32(out, 1, little);
    Put32(out, exifIfd, little);
    Put32(out, 0, little);
    uint32_t values = exifIfd + 2 + 12 * static_cast<uint32_t>(fields.size()) + 4;
    std::string data;
    Put16(out, static_cast<uint16_t>(fields.size()), little);
    for (const Field& field : fields) {
        Put16(out, field.tag, little);
        Put16(out, 2, little); // ASCII
        Put32(out, static_cast<uint32_t>(field.text.size()), little);
        if (field.text.size() <= 4) {
            out += field.text + std::string(4 - field.text.size(), '\0');
        } else {
            Put32(out, values + static_cast<uint32_t>(data.size()), little);
            data += field.text;
            if (data.size() % 2)
                data += '\0';
        }
    }
    Put32(out, 0, little);
    return out + data;
}

std::string Jpeg(const std::string& tiff)
{
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    std::string out("\xFF\xD8\xFF\xE1", 4);
    out += char((body.size() + 2) >> 8);
    out += char((body.size() + 2) & 0xFF);
    return out + body + "\xFF\xD9";
}

uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

std::string PngChunk(const std::string& type, const std::string& data)
{
    std::string out;
    PutBig32(out, static_cast<uint32_t>(data.size()));
    out += type + data;
    PutBig32(out, Crc32(type + data));
    return out;
}

std::string Png(const std::string& tiff)
{
    std::string header;
    PutBig32(header, 1); // width
    PutBig32(header, 1); // height
    header += std::string("\x08\x00\x00\x00\x00", 5); // 8-bit grey
    return "\x89PNG\r\n\x1A\n" + PngChunk("IHDR", header) + PngChunk("eXIf", tiff) + PngChunk("IEND", "");
}

std::string RiffChunk(const std::string& type, const std::string& data)
{
    std::string out = type;
    Put32(out, static_cast<uint32_t>(data.size()), true);
    out += data;
    if (data.size() % 2)
        out += '\0';
    return out;
}

std::string Webp(const std::string& tiff)
{
    // VP8X: the EXIF flag, a 1x1 canvas.
    const std::string vp8x("\x08\x00\x00\x00\x00\x00\x00\x00\x00\x00", 10);
    const std::string chunks = RiffChunk("VP8X", vp8x) + RiffChunk("EXIF", tiff);
    std::string out = "RIFF";
    Put32(out, static_cast<uint32_t>(4 + chunks.size()), true);
    return out + "WEBP" + chunks;
}

const std::string Date = "2024:05:01 09:30:15";
// 2024-05-01 09:30:15 at +09:00, 00:30:15 UTC.
constexpr int64_t AtPlusNine = 1714523415;

std::optional<Instant> Local(int h, int m, int s, int32_t nanoseconds = 0)
{
    const auto seconds = platform::LocalSeconds({ 2024, 5, 1, h, m, s });
    return seconds ? std::optional(Instant { *seconds, nanoseconds }) : std::nullopt;
}

TEST(ExifBytes, BothBuildsReadTheSameTimes)
{
    const std::vector<Field> full = { { 0x9003, Date + '\0' }, { 0x9011, std::string("+09:00\0", 7) },
        { 0x9291, std::string("25\0", 3) } };
    const struct {
        const char* label;
        std::string bytes;
        std::optional<Instant> expected;
    } cases[] = {
        { "JPEG", Jpeg(Tiff(full)), Instant { AtPlusNine, 250000000 } },
        { "JPEG, big-endian TIFF", Jpeg(Tiff(full, false)), Instant { AtPlusNine, 250000000 } },
        { "TIFF", Tiff(full), Instant { AtPlusNine, 250000000 } },
        { "TIFF, big-endian", Tiff(full, false), Instant { AtPlusNine, 250000000 } },
        { "PNG eXIf", Png(Tiff(full)), Instant { AtPlusNine, 250000000 } },
        { "WebP", Webp(Tiff(full)), Instant { AtPlusNine, 250000000 } },
        { "no offset: local time", Jpeg(Tiff({ { 0x9003, Date + '\0' } })), Local(9, 30, 15) },
        { "sub-seconds, no offset", Jpeg(Tiff({ { 0x9003, Date + '\0' }, { 0x9291, std::string("5\0", 2) } })),
            Local(9, 30, 15, 500000000) },
        { "no date", Jpeg(Tiff({ { 0x9011, std::string("+09:00\0", 7) } })), std::nullopt },
        { "zero date", Jpeg(Tiff({ { 0x9003, std::string("0000:00:00 00:00:00\0", 20) } })), std::nullopt },
        { "no EXIF", std::string("\xFF\xD8\xFF\xD9", 4), std::nullopt },
        { "not a picture", "just some text, not a picture at all", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
        EXPECT_EQ(platform::ShootingTimeOfBytes(data, c.bytes.size()), c.expected);
        EXPECT_EQ(platform::ExifShootingTime(data, c.bytes.size()), c.expected);
    }
}

TEST(ExifBytes, DamagedBlocksGiveNothingAndReadNothingOutside)
{
    const std::string whole = Jpeg(Tiff({ { 0x9003, Date + '\0' } }));
    // Every cut of the file: no time, or the whole one; never a fault.
    for (size_t size = 0; size < whole.size(); ++size) {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size));
        const auto time = platform::ExifShootingTime(cut.data(), cut.size());
        EXPECT_TRUE(!time || time == Local(9, 30, 15)) << size;
    }
    // A value offset far past the end.
    std::string far = Tiff({ { 0x9003, Date + '\0' } });
    far[8 + 2 + 12 + 4 + 2 + 11] = '\x7F'; // the high byte of the date's offset
    const auto* data = reinterpret_cast<const uint8_t*>(far.data());
    EXPECT_EQ(platform::ExifShootingTime(data, far.size()), std::nullopt);
    EXPECT_EQ(platform::ShootingTimeOfBytes(data, far.size()), std::nullopt);
}

// The same bytes through a file whose name code page 932 cannot hold: each
// system's own reads (and the cache, which reads a file once).
TEST(ExifBytes, TheSameTimesComeThroughFiles)
{
    testsupport::TempDir dir;
    const std::vector<Field> full = { { 0x9003, Date + '\0' }, { 0x9011, std::string("+09:00\0", 7) } };
    const std::string jpeg = dir.write("写真😀.jpg", Jpeg(Tiff(full)));
    const std::string png = dir.write("한국.png", Png(Tiff(full, false)));
    const std::string none = dir.write("none.jpg", std::string("\xFF\xD8\xFF\xD9", 4));
    EXPECT_EQ(platform::ReadShootingTime(jpeg), (Instant { AtPlusNine, 0 }));
    platform::ShootingTimes times(2);
    for (int pass = 0; pass < 2; ++pass) {
        const auto files = times.read({ jpeg, png, none, dir / "missing.jpg" });
        ASSERT_EQ(files.size(), 4u);
        EXPECT_EQ(files[0].taken, (Instant { AtPlusNine, 0 }));
        EXPECT_EQ(files[1].taken, (Instant { AtPlusNine, 0 }));
        EXPECT_EQ(files[2].taken, std::nullopt);
        EXPECT_EQ(files[3].taken, std::nullopt);
        EXPECT_EQ(files[0].written.view(), platform::LocalTimeText(platform::LastWriteTime(jpeg)).view());
    }
    EXPECT_EQ(times.filesRead(), 3u);
}

} // namespace
