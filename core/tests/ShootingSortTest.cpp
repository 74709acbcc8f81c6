/*
 * Checks sorting the list by the moment a picture was taken, with the date key standing in where a
 * file has no usable shooting time. Each CaseFile is written to disk, given a fixed last-write
 * time and loaded, so that the table carries its date key; the sort then asks the fixture's
 * ShootingTimes for the moments and puts whole rows in order. The time zone is set to UTC
 * beforehand, because camera times without an offset and date keys are both read as local time.
 * The tests at the end pass times and keys by hand and need no files.
 */
#include "core/ShootingSort.h"
#include "core/DateKey.h"
#include "core/tests/CommandTest.h"
#include "platform/ShootingTimes.h"
#include "tests/support/ExifFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

namespace {

using core::FileTable;
using coretest::Names;
using testsupport::ExifFields;
using testsupport::ShotAt;

// A file of a case: a picture with these EXIF fields, or, without fields,
// plain bytes (damaged: bytes that look like a JPEG and are not one).
struct CaseFile {
    std::string name;
    std::optional<ExifFields> exif; // nothing: not a picture
    const char* writtenAt; // last-write time, UTC, "hh:mm:ss" on 2024-05-01
    // Looked at only when exif is empty; it picks a broken JPEG header instead of plain text.
    bool damaged = false;
};

class ShootingSortTest : public coretest::CommandTest {
protected:
    // Lives as long as the test, so that a second sort can show whether files are read again.
    platform::ShootingTimes times;

    void SetUp() override
    {
        ::setenv("TZ", "UTC0", 1); // naive camera times and date keys are UTC here
        ::tzset();
    }

    void write(const CaseFile& file)
    {
        // The damaged bytes are passed with their length, 6 + 6 + 4 = 16, because the zeros inside
        // them would end a plain C string early.
        const std::string path = dir / file.name;
        if (file.exif)
            testsupport::WritePicture(path, testsupport::PictureKind::Jpeg, *file.exif);
        else
            dir.write(file.name,
                file.damaged ? std::string("\xFF\xD8\xFF\xE1\x00\x40"
                                           "Exif\0\0II*\0",
                    16)
                             : "text");
        // The time is set after the contents, because writing those would set it to the present
        // moment.
        std::tm day {};
        // A failed ASSERT leaves only this function; loadFiles() would go on with the next file.
        ASSERT_EQ(::sscanf(file.writtenAt, "%d:%d:%d", &day.tm_hour, &day.tm_min, &day.tm_sec), 3);
        // std::tm counts years from 1900 and months from 0, so 124 and 4 mean May 2024.
        day.tm_year = 124;
        day.tm_mon = 4;
        day.tm_mday = 1;
        // timegm reads the fields as UTC whatever TZ says. The two entries are the access and the
        // last-write time.
        const struct timespec stamp[2] = { { ::timegm(&day), 0 }, { ::timegm(&day), 0 } };
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), stamp, 0), 0);
    }

    // Writes the files and lists them in the given order, date keys read.
    void loadFiles(const std::vector<CaseFile>& files)
    {
        std::vector<std::string> paths;
        for (const CaseFile& file : files) {
            write(file);
            paths.push_back(dir / file.name);
        }
        core::LoadCommandLine(table, hooks, noProgress, paths);
        // Drops what loading recorded, so that the counts checked later come from the sort alone.
        hooks = coretest::RecordingHooks {};
    }
};

TEST_F(ShootingSortTest, OrdersByShootingTimeAndFallsBackToTheFileTime)
{
    const struct {
        const char* label;
        // Offsets are taken off to compare in UTC: tokyo.jpg is 18:00 - 9 h = 09:00, newyork.jpg
        // 05:20 + 4 h = 09:20 and london.jpg 09:30. file.txt with its file time 09:10 and
        // local.jpg with 09:15 fall between the first two.
        std::vector<CaseFile> files;
        // Shooting times and file times share one scale. In the second case damaged.jpg counts as
        // 09:00 and baddate.jpg, with its month 13, as 09:30, both by file time; shot1.jpg follows
        // with its shooting time 10:00, although its file is from 12:00.
        Names sorted;
    } cases[] = {
        { "shooting time, not file time",
            { { "a.jpg", ShotAt("2024:05:01 12:00:00"), "08:00:00" },
                { "b.jpg", ShotAt("2024:05:01 10:00:00"), "09:00:00" },
                { "c.jpg", ShotAt("2024:05:01 11:00:00"), "07:00:00" } },
            { "b.jpg", "c.jpg", "a.jpg" } },
        { "missing and damaged dates take the file time",
            { { "shot2.jpg", ShotAt("2024:05:01 11:00:00"), "08:00:00" },
                { "plain.txt", std::nullopt, "10:30:00" },
                { "nodate.jpg", ExifFields { { "Exif.Image.Make", "Camera" } }, "10:45:00" },
                { "baddate.jpg", ShotAt("2024:13:01 10:00:00"), "09:30:00" },
                { "damaged.jpg", std::nullopt, "09:00:00", true },
                { "shot1.jpg", ShotAt("2024:05:01 10:00:00"), "12:00:00" } },
            { "damaged.jpg", "baddate.jpg", "shot1.jpg", "plain.txt", "nodate.jpg", "shot2.jpg" } },
        { "sub-seconds order two shots of one second",
            { { "a.jpg", ShotAt("2024:05:01 10:00:00", "75"), "08:00:00" },
                { "z.jpg", ShotAt("2024:05:01 10:00:00", "25"), "08:00:00" },
                { "m.jpg", ShotAt("2024:05:01 10:00:00"), "08:00:00" } },
            { "m.jpg", "z.jpg", "a.jpg" } },
        { "offsets compare as UTC",
            { { "london.jpg", ShotAt("2024:05:01 09:30:00", "", "+00:00"), "08:00:00" },
                { "tokyo.jpg", ShotAt("2024:05:01 18:00:00", "", "+09:00"), "08:00:00" },
                { "newyork.jpg", ShotAt("2024:05:01 05:20:00", "", "-04:00"), "08:00:00" },
                { "local.jpg", ShotAt("2024:05:01 09:15:00"), "08:00:00" },
                { "file.txt", std::nullopt, "09:10:00" } },
            { "tokyo.jpg", "file.txt", "local.jpg", "newyork.jpg", "london.jpg" } },
        { "equal moments by name order",
            { { "c.jpg", ShotAt("2024:05:01 10:00:00"), "08:00:00" },
                { "B.jpg", ShotAt("2024:05:01 10:00:00"), "08:00:00" }, { "a.txt", std::nullopt, "10:00:00" },
                { "img10.jpg", ShotAt("2024:05:01 10:00:00"), "08:00:00" },
                { "img9.jpg", ShotAt("2024:05:01 10:00:00"), "08:00:00" } },
            { "a.txt", "B.jpg", "c.jpg", "img10.jpg", "img9.jpg" } },
    };
    // Ties go by name, character by character and without regard to case: a.txt before B.jpg,
    // img10.jpg before img9.jpg. A picture without sub-seconds comes ahead of those with 25 and 75
    // in the same second.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        table = FileTable {};
        loadFiles(c.files);
        core::SortByShootingTime(list(), times);
        EXPECT_EQ(column(FileTable::Name), c.sorted);
    }
}

TEST_F(ShootingSortTest, RowsMoveWholeKeysAreReadAfreshAndFilesAreReadOnce)
{
    loadFiles({ { "late.jpg", ShotAt("2024:05:01 12:00:00"), "08:00:00" },
        { "early.jpg", ShotAt("2024:05:01 10:00:00"), "09:00:00" },
        { "none.txt", std::nullopt, "11:00:00" } });
    table.setCurrentRow(2);
    // A stale key decides where the file without a date goes; after the
    // sort its key is read afresh.
    table.setCell(FileTable::DateKey, 3, "2024/05/01 13:00:00");
    core::SortByShootingTime(list(), times);
    // The shooting times give 10:00 and 12:00, and none.txt goes last by its stale 13:00, not by
    // the 11:00 of its file.
    EXPECT_EQ(column(FileTable::Name), (Names { "early.jpg", "late.jpg", "none.txt" }));
    EXPECT_EQ(column(FileTable::Path), (Names { dir / "early.jpg", dir / "late.jpg", dir / "none.txt" }));
    // The key column shows the file time even for pictures: early.jpg was ranked by 10:00 but its
    // key says 09:00.
    EXPECT_EQ(column(FileTable::DateKey),
        (Names { "2024/05/01 09:00:00", "2024/05/01 08:00:00", "2024/05/01 11:00:00" }));
    // The current row keeps its index and does not follow its file: early.jpg was in row 2 and is
    // now in row 1.
    EXPECT_EQ(table.currentRow(), 2);
    EXPECT_EQ(hooks.tableChanges, 1);
    EXPECT_EQ(hooks.imageShows, 1);
    // none.txt is among the three, as it has to be read to find out that it has no shooting time.
    EXPECT_EQ(times.filesRead(), 3u);

    core::SortByShootingTime(list(), times);
    EXPECT_EQ(times.filesRead(), 3u) << "an unchanged file is read once per session";
    // Now by the key read afresh (11:00).
    EXPECT_EQ(column(FileTable::Name), (Names { "early.jpg", "none.txt", "late.jpg" }));
}

TEST_F(ShootingSortTest, AFileMovedByADarkSideKeyIsReadAtItsNewPlace)
{
    loadFiles(
        { { "b.jpg", ShotAt("2024:05:01 12:00:00"), "08:00:00" }, { "a.jpg", std::nullopt, "09:00:00" } });
    const testsupport::TempDir elsewhere;
    const std::string moved = elsewhere / "b.jpg";
    ASSERT_EQ(::rename((dir / "b.jpg").c_str(), moved.c_str()), 0);
    // A full path in Result tells where the file is now, while the Path cell still names the place
    // it has left.
    table.setCell(FileTable::Result, 1, moved);
    // Moved, it still carries its shooting time (12:00), later than a.jpg's file time.
    table.setCell(FileTable::DateKey, 1, "2024/05/01 07:00:00");
    // Looking in the old place would find no picture, and b.jpg would go by its key, 07:00, ahead
    // of a.jpg at 09:00.
    core::SortByShootingTime(list(), times);
    EXPECT_EQ(column(FileTable::Name), (Names { "a.jpg", "b.jpg" }));
}

TEST(OrderRowsByShootingTime, KeysThatAreNoTimeComeFirstAndTimesWinOverKeys)
{
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    FileTable table;
    table.setRowCount(5);
    table.setRow(1, { "", "key.jpg", "", "/p/key.jpg", "2024/05/01 10:00:00" });
    // Its key alone would put this row last; the time passed in below has to win.
    table.setRow(2, { "", "shot.jpg", "", "/p/shot.jpg", "2030/01/01 00:00:00" });
    table.setRow(3, { "", "blank.jpg", "", "/p/blank.jpg", "" });
    // February has no 30th day, so this key counts as no time, just like the blank one.
    table.setRow(4, { "", "bad.jpg", "", "/p/bad.jpg", "2024/02/30 10:00:00" });
    const int64_t nineOClock = 1714554000; // 2024-05-01 09:00:00 UTC
    // One entry per data row, starting with row 1; nullopt leaves that row to its date key.
    core::OrderRowsByShootingTime(
        table, { std::nullopt, platform::Instant { nineOClock, 0 }, std::nullopt, std::nullopt });
    // The two rows without a time come first, in name order although blank.jpg stood above
    // bad.jpg; then shot.jpg at 09:00 and key.jpg at 10:00.
    EXPECT_EQ(table.cell(FileTable::Name, 1), "bad.jpg");
    EXPECT_EQ(table.cell(FileTable::Name, 2), "blank.jpg");
    EXPECT_EQ(table.cell(FileTable::Name, 3), "shot.jpg");
    EXPECT_EQ(table.cell(FileTable::Name, 4), "key.jpg");
}

TEST(ParseDateKey, TakesOnlyWholeKeysOfRealDays)
{
    // 2024 is a leap year, so this day exists.
    EXPECT_TRUE(core::ParseDateKey("2024/02/29 23:59:59"));
    // In turn: nothing at all, a day the month lacks, a digit short, other separators, a letter in
    // a number, and a space after an otherwise whole key.
    for (const char* text : { "", "2024/02/30 10:00:00", "2024/05/01 10:00:0", "2024-05-01 10:00:00",
             "2024/05/01 1a:00:00", "1970/01/01 09:00:00 " })
        EXPECT_FALSE(core::ParseDateKey(text)) << text;
}

} // namespace
