/*
 * Checks the orders core::OrderRows gives by name and by date, the sort keys beneath them, and the
 * SortByName and SortByDate commands run on real files. The OrderRows cases fill a FileTable by
 * hand and touch no disk, while the SortingTest cases load files, set their write times and then
 * sort. Data rows count from 1, so a table for n names has n + 1 rows. Cases that depend on the
 * locale change ICU's process default through DefaultLocale, which puts the former one back when
 * its scope ends.
 */
#include "core/Sorting.h"
#include "core/Collation.h"
#include "core/DateKey.h"
#include "core/PathParts.h"
#include "core/tests/CommandTest.h"

#include <gtest/gtest.h>

#include <sys/time.h>
#include <unicode/uloc.h>

namespace {

using core::FileTable;
using coretest::Names;

// Sets a file's last-write time to 2024-05-01 at the given local time of day.
void SetWriteTime(const std::string& path, int hour, int minute, int second)
{
    std::tm local {};
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 4 mean May 2024.
    local.tm_year = 124;
    local.tm_mon = 4;
    local.tm_mday = 1;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // With -1 mktime itself finds out whether summer time holds on that day. A fixed 0 would put
    // the time an hour off in zones that have summer time in May, and the expected date keys would
    // not match.
    local.tm_isdst = -1;
    // utimes takes the access time first and the modification time second; both get the same whole
    // second.
    const timeval times[2] = { { std::mktime(&local), 0 }, { std::mktime(&local), 0 } };
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_EQ(::utimes(path.c_str(), times), 0);
}

// A table of names only, for the order alone.
FileTable TableOfNames(const Names& names)
{
    FileTable table;
    table.setRowCount(static_cast<int>(names.size()) + 1);
    for (size_t i = 0; i < names.size(); ++i) {
        table.setCell(FileTable::Name, static_cast<int>(i) + 1, names[i]);
        // Each row gets a path as well, so even the row with a blank name is not blank throughout.
        table.setCell(FileTable::Path, static_cast<int>(i) + 1, "/p/" + names[i]);
    }
    return table;
}

// Reads the names from row 1 down in their present order, so the result compares directly with a
// list of expected names.
Names NamesOf(const FileTable& table)
{
    Names names;
    for (int r = 1; r < table.rowCount(); ++r)
        names.push_back(table.cell(FileTable::Name, r));
    return names;
}

TEST(OrderRows, NameOrderIgnoresCaseAndReadsDigitsAsCharacters)
{
    const struct {
        const char* label;
        Names given;
        Names sorted;
    } cases[] = {
        { "letter case", { "b.jpg", "A.jpg", "c.JPG" }, { "A.jpg", "b.jpg", "c.JPG" } },
        { "digit runs", { "img9.jpg", "img10.jpg" }, { "img10.jpg", "img9.jpg" } },
        { "accents after base letters", { "éa", "eb", "Ea" }, { "Ea", "éa", "eb" } },
        { "case-equal names by bytes", { "a.jpg", "A.jpg", "a.JPG" }, { "A.jpg", "a.JPG", "a.jpg" } },
        { "punctuation and digits before letters", { "b", "_a", "1a" }, { "_a", "1a", "b" } },
        { "blank row first", { "b", "", "a" }, { "", "a", "b" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FileTable table = TableOfNames(c.given);
        core::OrderRows(table, core::SortBy::Name);
        EXPECT_EQ(NamesOf(table), c.sorted);
    }
}

// No place is fixed for the three undecodable names. They only have to end in the same order from
// two opposite starts, which fails if names with equal keys are left in the order they came in.
TEST(OrderRows, NamesThatAreNotUtf8SortTheSameWhateverTheirStartingOrder)
{
    // Shift-JIS 表.jpg and ソ.jpg, and a lone Latin-1 byte: none is UTF-8.
    const Names given { "\x95\x5C.jpg", "b.jpg", "\x83\x5C.jpg", "\xE9t\xE9", "a.jpg" };
    FileTable forward = TableOfNames(given);
    FileTable backward = TableOfNames(Names(given.rbegin(), given.rend()));
    core::OrderRows(forward, core::SortBy::Name);
    core::OrderRows(backward, core::SortBy::Name);
    EXPECT_EQ(NamesOf(forward), NamesOf(backward));
    EXPECT_EQ(NamesOf(forward)[0], "a.jpg");
    EXPECT_EQ(NamesOf(forward)[1], "b.jpg");
}

TEST(OrderRows, RowsMoveWholeAndTheCurrentRowKeepsItsNumber)
{
    FileTable table;
    table.setRowCount(4);
    // Each row has its own path and key, so a cell left behind when its row moves shows up in the
    // comparison of whole rows.
    table.setRow(1, { "", "c.jpg", "", "/q/c.jpg", "k3" });
    table.setRow(2, { "", "a.jpg", "", "/p/a.jpg", "k1" });
    table.setRow(3, { "", "B.jpg", "", "/p/B.jpg", "k2" });
    // Row 3 holds B.jpg now and c.jpg after the sort. The current row is a position and does not
    // follow the file it pointed at.
    table.setCurrentRow(3);
    core::OrderRows(table, core::SortBy::Name);
    EXPECT_EQ(table.row(1), (FileTable::Row { "", "a.jpg", "", "/p/a.jpg", "k1" }));
    EXPECT_EQ(table.row(2), (FileTable::Row { "", "B.jpg", "", "/p/B.jpg", "k2" }));
    EXPECT_EQ(table.row(3), (FileTable::Row { "", "c.jpg", "", "/q/c.jpg", "k3" }));
    EXPECT_EQ(table.currentRow(), 3);
}

// Two texts count as equal here when their keys are the same bytes. Full folding turns ß into ss,
// so straße and STRASSE both become strasse.
TEST(SortKeyMaker, CaseIsIgnoredButWidthCounts)
{
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } pairs[] = {
        { "a.jpg", "A.JPG", true },
        { "straße", "STRASSE", true }, // full case folding
        { "ǅ", "ǆ", true }, // title case
        { "a", "ａ", false }, // full-width Latin
        { "ｱ", "ア", false }, // half-width katakana
        { "1", "１", false }, // full-width digit
        { "a", "á", false },
    };
    core::SortKeyMaker keys("");
    for (const auto& p : pairs) {
        SCOPED_TRACE(std::string(p.a) + " / " + p.b);
        EXPECT_EQ(keys.key(p.a) == keys.key(p.b), p.equal);
    }
}

// Makes an ICU locale the process default for the scope.
class DefaultLocale {
public:
    // The former locale is copied in the initializer list, before the body replaces it; read any
    // later, it would already be the new one.
    explicit DefaultLocale(const char* id)
        : m_previous(uloc_getDefault())
    {
        // ICU functions return at once when the status passed in is already a failure, so it has
        // to start as U_ZERO_ERROR.
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault(id, &status);
    }
    // Runs also when a failed ASSERT leaves the scope early, so later tests do not inherit the
    // locale.
    ~DefaultLocale()
    {
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault(m_previous.c_str(), &status);
    }

private:
    std::string m_previous;
};

// In UTF-8 the full-width letters begin with byte 0xEF, above the ASCII A (0x41) and a (0x61). A
// tie settled by bytes therefore gives A, a, Ａ, ａ, and b.jpg follows by its letter.
TEST(OrderRows, WidthVariantsNeverMixWithCaseVariants)
{
    // Japanese collation ranks width beyond tertiary; the byte order of the
    // tie then keeps the half-width names together all the same.
    for (const char* locale : { "en_US_POSIX", "ja_JP", "de_DE" }) {
        SCOPED_TRACE(locale);
        DefaultLocale scoped(locale);
        FileTable table = TableOfNames({ "ａ.jpg", "b.jpg", "A.jpg", "Ａ.jpg", "a.jpg" });
        core::OrderRows(table, core::SortBy::Name);
        EXPECT_EQ(NamesOf(table), (Names { "A.jpg", "a.jpg", "Ａ.jpg", "ａ.jpg", "b.jpg" }));
    }
}

TEST(OrderRows, DateOrderIsTheCollationOfTheDateAndNameTogether)
{
    // Date keys in their one form lead as numbers; the order must still be
    // that of collating each row's date key and name as one text, ties by
    // its bytes, also when a name begins with what could join the date's
    // last digit, and when one odd key leaves the numbers aside.
    struct Row {
        const char* date;
        const char* name;
    };
    const Row sameDay[] = {
        { "2024/05/01 10:00:05", "a.jpg" }, { "2024/05/01 10:00:05", "A.jpg" },
        { "2024/05/01 10:00:05", "写真1.jpg" }, { "2024/05/01 10:00:05", "IMG_1.JPG" },
        { "2024/05/01 10:00:05", "ｶﾒﾗ.jpg" }, { "2024/05/01 10:00:05", "カメラ.jpg" },
        { "2024/05/01 10:00:05", "ーa.jpg" }, // the long-vowel mark takes its sound from what is before it
        { "2024/05/01 10:00:05",
            "\xCC\x81"
            "a.jpg" }, // a combining accent
        { "2024/05/01 10:00:05", "１.jpg" }, { "2024/05/01 10:00:05", "" },
        { "2024/05/01 09:59:59", "z.jpg" }, { "2023/12/31 23:59:59", "旅行.jpg" },
        { "2024/01/01 00:00:00", "旅行.jpg" }, { "2024/05/01 10:00:06", "\x95\x5C.jpg" }, // not UTF-8
    };
    const struct {
        const char* label;
        std::vector<Row> extra;
    } cases[] = {
        { "every key in its form", {} },
        { "a blank key", { { "", "b.jpg" } } },
        { "a key in another form", { { "2024/5/1 10:00:05", "c.jpg" } } },
    };
    for (const char* locale : { "ja_JP", "en_US_POSIX" }) {
        DefaultLocale scoped(locale);
        // Made after the default locale is set, because the reference keys must follow the same
        // collation as the sort under test.
        core::SortKeyMaker keys(core::CollationLocale());
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(locale) + ": " + c.label);
            std::vector<Row> rows(std::begin(sameDay), std::end(sameDay));
            rows.insert(rows.end(), c.extra.begin(), c.extra.end());
            FileTable table;
            table.setRowCount(static_cast<int>(rows.size()) + 1);
            std::vector<std::string> expected;
            for (size_t i = 0; i < rows.size(); ++i) {
                table.setCell(FileTable::Name, static_cast<int>(i) + 1, rows[i].name);
                table.setCell(FileTable::DateKey, static_cast<int>(i) + 1, rows[i].date);
                // Joined without a separator, so the start of the name directly follows the last
                // digit of the date, as in 05ーa.jpg.
                expected.push_back(std::string(rows[i].date) + rows[i].name);
            }
            // The reference order: keys compare as bytes, and equal keys are settled by the bytes
            // of the joined text. Rows alike in both are the same text, so their order among
            // themselves cannot change the list.
            std::sort(expected.begin(), expected.end(), [&](const std::string& a, const std::string& b) {
                const std::string ka = keys.key(a), kb = keys.key(b);
                return ka != kb ? ka < kb : a < b;
            });
            core::OrderRows(table, core::SortBy::Date);
            std::vector<std::string> sorted;
            for (int r = 1; r < table.rowCount(); ++r)
                sorted.push_back(table.cell(FileTable::DateKey, r) + table.cell(FileTable::Name, r));
            // Date and name are read back from the same row, so a date key parted from its name
            // fails here too.
            EXPECT_EQ(sorted, expected);
        }
    }
}

TEST(SortKeyTable, KeysOfALargeTableMatchOneByOne)
{
    // Large enough to be keyed by several threads.
    std::vector<std::string> texts;
    // The factor 7919 shares no divisor with 100000, so the 40000 numbers all differ and come
    // unsorted. For example, i = 0 gives 写真0.JPG and i = 1 gives IMG_7919.jpg. The largest
    // product, 39999 * 7919, still fits a 32-bit int.
    for (int i = 0; i < 40000; ++i)
        texts.push_back(
            (i % 3 ? "IMG_" : "写真") + std::to_string((i * 7919) % 100000) + (i % 2 ? ".jpg" : ".JPG"));
    // The views point into texts, which must stay unchanged as long as they are in use.
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    const core::SortKeyTable table(views, "");
    core::SortKeyMaker single("");
    // An ASSERT, since the loop below indexes the table by positions in texts.
    ASSERT_EQ(table.size(), texts.size());
    // A step of 997 makes 41 checks, from 0 to 39880. It is a multiple of neither 2 nor 3, so the
    // samples meet both prefixes and both endings.
    for (size_t i = 0; i < texts.size(); i += 997)
        EXPECT_EQ(table[i], single.key(texts[i])) << texts[i];
}

class SortingTest : public coretest::CommandTest { };

// m.jpg is six seconds older than the other two and leads. z.jpg and a.jpg share one time, so the
// name puts a.jpg first.
TEST_F(SortingTest, DateSortOrdersByTimeThenName)
{
    load({ "z.jpg", "m.jpg", "a.jpg" });
    SetWriteTime(dir / "z.jpg", 10, 0, 5);
    SetWriteTime(dir / "m.jpg", 9, 59, 59);
    SetWriteTime(dir / "a.jpg", 10, 0, 5);
    core::SortByName(list()); // reads the new times into the keys
    core::SortByDate(list());
    EXPECT_EQ(column(FileTable::Name), (Names { "m.jpg", "a.jpg", "z.jpg" }));
    EXPECT_EQ(table.cell(FileTable::DateKey, 1), "2024/05/01 09:59:59");
    EXPECT_EQ(table.cell(FileTable::DateKey, 3), "2024/05/01 10:00:05");
}

TEST_F(SortingTest, SortReadsTheDateKeysAfreshAfterOrdering)
{
    load({ "b.jpg", "a.jpg" });
    SetWriteTime(dir / "b.jpg", 8, 0, 0);
    SetWriteTime(dir / "a.jpg", 9, 0, 0);
    table.setCell(FileTable::DateKey, 1, "2030/01/01 00:00:00"); // stale keys decide the order
    table.setCell(FileTable::DateKey, 2, "2020/01/01 00:00:00");
    core::SortByDate(list());
    EXPECT_EQ(column(FileTable::Name), (Names { "a.jpg", "b.jpg" }));
    EXPECT_EQ(column(FileTable::DateKey), (Names { "2024/05/01 09:00:00", "2024/05/01 08:00:00" }));
    // Ordering the rows and rereading their keys is reported as one table change and one image
    // show.
    EXPECT_EQ(hooks.tableChanges, 1);
    EXPECT_EQ(hooks.imageShows, 1);
}

TEST_F(SortingTest, RowsFromTwoFoldersStayWholeAndTheStatusFollowsRowOne)
{
    testsupport::TempDir other(dir.path());
    const std::string b = dir.write("b.jpg"), a = other.write("A.jpg");
    // The third path does not exist but still gets a row, so the sort also has to cope with a file
    // it cannot read.
    core::LoadCommandLine(table, hooks, noProgress, { b, a, "/nonexistent/c.jpg" });
    SetWriteTime(a, 12, 0, 0);
    table.setCurrentRow(2);
    core::SortByName(list());

    EXPECT_EQ(column(FileTable::Name), (Names { "A.jpg", "b.jpg", "c.jpg" }));
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(core::NamePart(table.cell(FileTable::Path, r)), table.cell(FileTable::Name, r));
    EXPECT_EQ(table.cell(FileTable::DateKey, 1), "2024/05/01 12:00:00");
    // Time 0 is a different local time in each time zone, so the expected text comes from
    // ReadDateKey and not from a literal.
    EXPECT_EQ(table.cell(FileTable::DateKey, 3), core::ReadDateKey("/nonexistent")); // time 0
    EXPECT_EQ(hooks.folderPanel, "ﾌｫﾙﾀﾞ " + other.path() + "/");
    // A.jpg was in row 2 and is now in row 1, yet the current row stays 2.
    EXPECT_EQ(table.currentRow(), 2);
}

// After the move the path cell names a place where the file no longer is, and only the result cell
// tells where it went. The key must be read from there; renaming leaves the write time as it was.
TEST_F(SortingTest, MovedFileKeepsItsOwnDateKey)
{
    testsupport::TempDir destination(dir.path());
    load({ "a.jpg", "b.jpg" });
    SetWriteTime(dir / "b.jpg", 7, 0, 0);
    ASSERT_EQ(std::rename((dir / "b.jpg").c_str(), (destination / "b.jpg").c_str()), 0);
    table.setCell(FileTable::Result, 2, destination / "b.jpg"); // moved by a DarkSide key
    core::SortByName(list());
    EXPECT_EQ(table.cell(FileTable::DateKey, 2), "2024/05/01 07:00:00");
}

} // namespace
