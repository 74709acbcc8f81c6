#include "platform/ExifReader.h"
#include "platform/ExifDirect.h"
#include "platform/ShootingTimes.h"
#include "tests/support/ExifFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace {

using platform::Instant;
using testsupport::ExifFields;
using testsupport::PictureKind;
using testsupport::ShotAt;
using testsupport::WritePicture;

// 2024-05-01 00:00:00 UTC.
constexpr int64_t May1 = 1714521600;

// A picture file's bytes with `extra` inserted right after the JPEG's start
// marker, ahead of its EXIF segment.
std::string WithSegmentsFirst(const std::string& jpeg, const std::string& extra)
{
    return jpeg.substr(0, 2) + extra + jpeg.substr(2);
}

// A JPEG comment segment of `length` bytes in all.
std::string Comment(size_t length)
{
    const size_t size = length - 2; // the size field counts itself, not the marker
    return std::string("\xFF\xFE", 2) + char(size >> 8) + char(size & 0xFF) + std::string(size - 2, 'c');
}

std::string Replaced(std::string bytes, const std::string& from, const std::string& to)
{
    const size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        bytes.replace(at, from.size(), to);
    return bytes;
}

class ExifReader : public testsupport::TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
    }

    std::string picture(
        const std::string& name, const ExifFields& fields, PictureKind kind = PictureKind::Jpeg)
    {
        const std::string path = dir / name;
        WritePicture(path, kind, fields);
        return path;
    }
    std::string bytesOf(const ExifFields& fields, PictureKind kind = PictureKind::Jpeg)
    {
        return testsupport::readFile(picture("scratch", fields, kind));
    }
};

TEST_F(ExifReader, ReadsTheShootingTimeOrNothingWithoutFault)
{
    const ExifFields full = ShotAt("2024:05:01 09:00:00", "5", "+09:00");
    const std::string jpeg = bytesOf(full);
    const struct {
        const char* label;
        std::string bytes;
        std::optional<Instant> moment;
    } cases[] = {
        { "JPEG with sub-seconds and offset", jpeg, Instant { May1, 500'000'000 } },
        { "JPEG, date alone, local time", bytesOf(ShotAt("2024:05:01 00:00:01")), Instant { May1 + 1, 0 } },
        { "PNG", bytesOf(full, PictureKind::Png), Instant { May1, 500'000'000 } },
        { "EXIF past the first 64 KiB", WithSegmentsFirst(jpeg, Comment(40000) + Comment(40000)),
            Instant { May1, 500'000'000 } },
        { "no EXIF", bytesOf({}), std::nullopt },
        { "only the file's change time", bytesOf({ { "Exif.Image.DateTime", "2024:05:01 09:00:00" } }),
            std::nullopt },
        { "damaged date", bytesOf(ShotAt("2024:05:01 09:00:0x")), std::nullopt },
        { "date zeroed by the camera", bytesOf(ShotAt("0000:00:00 00:00:00")), std::nullopt },
        { "EXIF cut short", jpeg.substr(0, jpeg.find("2024:05:01")), std::nullopt },
        { "EXIF segment longer than the file",
            Replaced(jpeg, std::string("\xFF\xE1", 2), std::string("\xFF\xE1\xFF\xFF", 4)), std::nullopt },
        { "TIFF offsets out of range",
            Replaced(jpeg, std::string("II*\0", 4), std::string("II*\0\xF0\xFF\xFF\x7F", 8)), std::nullopt },
        { "not a picture", std::string(1000, '\x5A'), std::nullopt },
        { "empty", "", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = dir.write("case.jpg", c.bytes);
        for (const std::optional<Instant> moment : { platform::ReadShootingTime(path),
                 platform::ShootingTimeOfBytes(
                     reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()) }) {
            ASSERT_EQ(moment.has_value(), c.moment.has_value());
            if (moment) {
                EXPECT_EQ(*moment, *c.moment);
            }
        }
    }
}

TEST_F(ExifReader, OnlyRegularFilesAreRead)
{
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    ::mkdir((dir / "folder.jpg").c_str(), 0700);
    for (const char* name : { "fifo", "folder.jpg", "missing.jpg" }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(platform::ReadShootingTime(dir / name)); // a FIFO without a writer must not block
    }
}

// The shooting times of one look at the files.
std::vector<std::optional<Instant>> Taken(
    platform::ShootingTimes& times, const std::vector<std::string>& paths)
{
    std::vector<std::optional<Instant>> taken;
    for (const platform::ShootingTimes::File& file : times.read(paths))
        taken.push_back(file.taken);
    return taken;
}

// Sets a file's last-write time, seconds and nanoseconds.
void Touch(const std::string& path, time_t seconds, long nanoseconds = 0)
{
    const struct timespec times[2] = { { seconds, nanoseconds }, { seconds, nanoseconds } };
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(ExifReader, TheCacheReadsAFileAgainOnlyWhenItChanged)
{
    const std::string a = picture("a.jpg", ShotAt("2024:05:01 00:00:01"));
    const std::string b = picture("b.jpg", ShotAt("2024:05:01 00:00:02"));
    const std::string none = dir.write("c.txt", "no picture");
    Touch(a, May1);
    Touch(b, May1);
    platform::ShootingTimes times;
    const std::vector<std::optional<Instant>> expected { Instant { May1 + 1, 0 }, Instant { May1 + 2, 0 },
        std::nullopt };
    EXPECT_EQ(Taken(times, { a, b, none }), expected);
    EXPECT_EQ(times.filesRead(), 3u);
    EXPECT_EQ(Taken(times, { none, b, a }),
        (std::vector<std::optional<Instant>> { expected[2], expected[1], expected[0] }));
    EXPECT_EQ(times.filesRead(), 3u) << "unchanged files are not read twice";

    // Rewritten: a new date, a new last-write time (only its nanoseconds differ).
    WritePicture(a, PictureKind::Jpeg, ShotAt("2024:05:01 00:00:09"));
    Touch(a, May1, 1);
    // Grown: the same last-write time, another size.
    WritePicture(b, PictureKind::Jpeg, ShotAt("2024:05:01 00:00:08", "123456"));
    Touch(b, May1);
    EXPECT_EQ(Taken(times, { a, b }),
        (std::vector<std::optional<Instant>> { Instant { May1 + 9, 0 }, Instant { May1 + 8, 123'456'000 } }));
    EXPECT_EQ(times.filesRead(), 5u);

    // The same look gives the last-write time, as the date keys take it;
    // for a file gone, time 0.
    ASSERT_EQ(::unlink(a.c_str()), 0);
    const std::vector<platform::ShootingTimes::File> looked = times.read({ a, b, none });
    EXPECT_FALSE(looked[0].taken) << "gone, whatever was kept for it";
    for (size_t i = 0; i < looked.size(); ++i)
        EXPECT_EQ(looked[i].written.view(),
            platform::LocalTimeText(platform::LastWriteTime(std::vector { a, b, none }[i])).view());
    EXPECT_EQ(looked[1].written.view(), platform::LocalTimeText(May1).view());
}

TEST_F(ExifReader, ManyFilesReadInParallelKeepTheirPlaces)
{
    std::vector<std::string> paths;
    std::vector<std::optional<Instant>> expected;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "f" + std::to_string(i) + ".jpg";
        if (i % 7 == 0) {
            paths.push_back(dir.write(name, "damaged"));
            expected.push_back(std::nullopt);
            continue;
        }
        char date[32];
        std::snprintf(date, sizeof date, "2024:05:01 00:%02d:%02d", i / 60, i % 60);
        paths.push_back(picture(name, ShotAt(date, std::to_string(i))));
        expected.push_back(platform::ReadShootingTime(paths.back()));
        ASSERT_TRUE(expected.back());
    }
    for (const unsigned threads : { 0u, 1u, 4u, 16u }) {
        SCOPED_TRACE(threads);
        platform::ShootingTimes times(threads);
        EXPECT_EQ(Taken(times, paths), expected);
        EXPECT_EQ(times.filesRead(), paths.size());
    }
}

TEST_F(ExifReader, ADateFarIntoTheFileIsFoundUpToTheBound)
{
    const struct {
        const char* label;
        uint32_t ifdAt;
        size_t size;
        bool found;
    } cases[] = {
        { "in the first window", 1000, 100'000, true },
        { "just past it", platform::ExifWindowBytes, 100'000, true },
        { "past a megabyte", 3 << 20, 4 << 20, true },
        { "the last bytes of the file", (3 << 20) - 100, 3 << 20, true },
        { "no date anywhere", 0, 2 << 20, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string bytes = testsupport::TiffWithDateAt(c.ifdAt, c.size, "2024:05:01 00:00:07");
        if (!c.found)
            bytes.replace(0, 4, "none");
        const std::optional<Instant> taken = platform::ReadShootingTime(dir.write("far.tif", bytes));
        ASSERT_EQ(taken.has_value(), c.found);
        if (taken) {
            EXPECT_EQ(*taken, (Instant { May1 + 7, 0 }));
        }
    }
}

// exiv2 maps a file it opens by name, and a file cut short while mapped
// kills the process (SIGBUS, which no catch sees): a photo still being
// copied in, say. The reader gives exiv2 copied bytes only. The date lies
// after 250 fields that fill the file, so exiv2 reaches all over it.
TEST_F(ExifReader, AFileCutShortWhileItIsReadNeverStopsTheReader)
{
    const std::string bytes = testsupport::TiffWithDateAt(3 << 20, 4 << 20, "2024:05:01 00:00:07", 250);
    const std::string path = dir.write("copying.tif", bytes);
    std::atomic<bool> reading { true };
    std::thread copier([&] {
        // Emptied and copied again in pieces, as a copy goes.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        constexpr size_t Piece = 256 << 10;
        while (reading) {
            [[maybe_unused]] const int cut = ::ftruncate(fd, 0);
            for (size_t at = 0; at < bytes.size(); at += Piece) {
                [[maybe_unused]] const ssize_t put
                    = ::pwrite(fd, bytes.data() + at, std::min(Piece, bytes.size() - at), off_t(at));
            }
        }
        ::close(fd);
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until)
        if (const std::optional<Instant> taken = platform::ReadShootingTime(path)) {
            EXPECT_EQ(*taken, (Instant { May1 + 7, 0 }));
        }
    reading = false;
    copier.join();
    EXPECT_EQ(platform::ReadShootingTime(path), (Instant { May1 + 7, 0 })) << "whole again";
}

// A file checked to be regular, then its name given to a FIFO: the read goes
// on through the descriptor it holds (a reader that opened the name again
// would wait for a writer for ever).
TEST_F(ExifReader, AFileSwappedForAFifoAfterItsCheckIsReadThroughItsDescriptor)
{
    const std::string jpeg = bytesOf(ShotAt("2024:05:01 00:00:03"));
    // The EXIF segment past the first window: the whole file is wanted.
    const std::string path
        = dir.write("swapped.jpg", WithSegmentsFirst(jpeg, Comment(40000) + Comment(40000)));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat status;
    ASSERT_EQ(::fstat(fd, &status), 0);
    ASSERT_TRUE(S_ISREG(status.st_mode));
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::future<std::optional<Instant>> taken = std::async(
        std::launch::async, [&] { return platform::ReadShootingTime(fd, uint64_t(status.st_size)); });
    const bool done = taken.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!done) // let a reader stuck on the FIFO go: a writer that comes and goes
        ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_TRUE(done) << "the read waits on the FIFO";
    EXPECT_EQ(taken.get(), (Instant { May1 + 3, 0 }));
    ::close(fd);
}

// The camera layout is read without exiv2; what it reads must be what exiv2
// reads, and the layout must be found in what exiv2 itself writes.
TEST_F(ExifReader, TheDirectReadingOfTheCameraLayoutGivesExiv2sMoment)
{
    const struct {
        const char* label;
        std::string bytes;
        bool direct; // the direct reading finds the date
    } cases[] = {
        { "date alone", bytesOf(ShotAt("2024:05:01 00:00:01")), true },
        { "sub-seconds and offset", bytesOf(ShotAt("2024:05:01 09:00:00", "123", "+09:00")), true },
        { "short sub-seconds, in the entry itself", bytesOf(ShotAt("2024:05:01 09:00:00", "5")), true },
        { "among other fields",
            bytesOf({ { "Exif.Image.Make", "Canon" }, { "Exif.Photo.ExposureTime", "1/250" },
                { "Exif.Photo.DateTimeOriginal", "2024:05:01 10:00:00" },
                { "Exif.Photo.OffsetTime", "+01:00" }, { "Exif.Photo.OffsetTimeOriginal", "-05:30" } }),
            true },
        { "after other segments", WithSegmentsFirst(bytesOf(ShotAt("2024:05:01 00:00:02")), Comment(300)),
            true },
        { "TIFF", testsupport::TiffWithDateAt(8, 200, "2024:05:01 00:00:07"), true },
        { "PNG: exiv2's", bytesOf(ShotAt("2024:05:01 00:00:03"), PictureKind::Png), false },
        { "a zero date", bytesOf(ShotAt("0000:00:00 00:00:00")), false },
        { "no EXIF", bytesOf({}), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string& bytes = c.bytes;
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        const std::optional<Instant> direct = platform::DirectShootingTime(data, bytes.size());
        EXPECT_EQ(direct.has_value(), c.direct);
        if (direct) {
            EXPECT_EQ(direct, platform::Exiv2ShootingTime(data, bytes.size()));
        }
        EXPECT_EQ(platform::ShootingTimeOfBytes(data, bytes.size()),
            platform::Exiv2ShootingTime(data, bytes.size()));
    }
}

} // namespace
