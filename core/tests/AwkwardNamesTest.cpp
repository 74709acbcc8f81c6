// File names that break careless code: bytes that are not UTF-8, the longest
// name and nearly the longest path the system allows, blanks, quotes,
// leading dashes, line breaks and pattern characters; on Windows, names that
// code page 932 cannot hold and the characters of 932 whose second byte is
// "\". Each one loads, converts, undoes and moves to a destination and back
// (to another disk too) with its bytes intact.
#include "core/DateKey.h"
#include "core/Undo.h"
#include "core/tests/CommandTest.h"
#include "platform/FileTime.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using core::FileTable;
using coretest::Names;

struct NameCase {
    const char* label;
    std::string name;
    bool deepFolder = false; // the file sits in a folder path of about 4,000 bytes
};

#ifdef _WIN32
// Windows refuses <>:"/\|?*, control characters and a trailing dot or
// blank in a name; its names are UTF-16, so every name here is UTF-8.
const NameCase Cases[] = {
    { "names code page 932 cannot hold", "😀 한국어.jpg" },
    { "932 characters with 0x5C second bytes", "表ソ能.JPG" },
    { "half-width kana and a full-width blank", "ﾌｧｲﾙ　全角.jpg" },
    { "255 characters", std::string(251, 'n') + ".jpg" },
    { "leading blank", " lead.jpg" },
    { "quote", "it's.jpg" },
    { "leading dash", "-rf.jpg" },
    { "double dash without extension", "--help" },
    { "brackets", "[a-z]{x}.jpg" },
    { "dot first", ".hidden" },
};
#else
const NameCase Cases[] = {
    { "not UTF-8", "\xff\xfe\x80 bad.jpg" },
    { "Shift-JIS with 0x5C trail bytes", "\x95\x5c\x83\x5c.JPG" },
    { "255 bytes", std::string(251, 'n') + ".jpg" },
    { "deep folder", "deep.jpg", true },
    { "blanks", " lead and trail .jpg " },
    { "quotes", "it's \"quoted\".jpg" },
    { "leading dash", "-rf.jpg" },
    { "double dash without extension", "--help" },
    { "line break and tab", "line\nbreak\t.jpg" },
    { "pattern characters", "*?[a-z]{x}.jpg" },
    { "backslash", "back\\slash.jpg" },
    { "dot first", ".hidden" },
};
#endif

// Makes nested folders below `base` until the path is about 4,000 bytes
// long, leaving room for a file name within PATH_MAX.
std::string DeepFolder(const std::string& base)
{
    std::string folder = base;
    const std::string part(200, 'd');
    while (folder.size() + 1 + part.size() < 4000) {
        folder += testsupport::Separator + part;
        if (::mkdir(folder.c_str(), 0755) != 0)
            throw std::runtime_error("mkdir failed at length " + std::to_string(folder.size()));
    }
    return folder;
}

class AwkwardNamesTest : public coretest::CommandTest { };

TEST_F(AwkwardNamesTest, EachLoadsConvertsUndoesAndMovesIntact)
{
    const bool crossDevice = coretest::OnAnotherDevice(dir.path(), testsupport::AnotherDisk());
    const std::string timeZeroKey = core::MakeDateKey(platform::LocalTimeText(0).view());
    for (const NameCase& c : Cases) {
        SCOPED_TRACE(c.label);
        testsupport::TempDir home(dir.path()), shelf(dir.path()),
            far(crossDevice ? testsupport::AnotherDisk() : dir.path());
        const std::string folder = c.deepFolder ? DeepFolder(home.path()) : home.path();
        const std::string path = folder + testsupport::Separator + c.name;
#ifndef _WIN32
        ASSERT_LT(path.size(), size_t(PATH_MAX));
#endif
        testsupport::writeFile(path, "content");
        const auto holds = [](const std::string& at) { return testsupport::readFile(at) == "content"; };

        core::LoadCommandLine(table, hooks, noProgress, { path });
        EXPECT_EQ(table.cell(FileTable::Name, 1), c.name);
        EXPECT_EQ(table.cell(FileTable::Path, 1), path);
        EXPECT_EQ(table.cell(FileTable::DateKey, 1).size(), 19u);
        EXPECT_NE(table.cell(FileTable::DateKey, 1), timeZeroKey) << "the file's status was not read";

        const size_t dot = c.name.find('.');
        const std::string newName = "P001" + (dot == std::string::npos ? std::string() : c.name.substr(dot));
        coretest::Panel panel("P", "1", "3");
        dialogs.answers = { true };
        core::Convert(list(), panel);
        EXPECT_EQ(table.cell(FileTable::Result, 1), newName);
        EXPECT_TRUE(holds(folder + testsupport::Separator + newName));
        EXPECT_EQ(filesIn(folder), Names { newName });

        dialogs.answers = { true };
        core::UndoAll(list());
        EXPECT_EQ(table.cell(FileTable::Result, 1), "");
        EXPECT_TRUE(holds(path));
        EXPECT_EQ(filesIn(folder), Names { c.name });

        // DarkSide: to a destination on this disk and back with "-", then
        // to one on another disk (where there is one) and back by the undo.
        hooks.darkSide = true;
        coretest::Directories destinations;
        destinations.dirs[1] = shelf.path() + testsupport::Separator;
        destinations.dirs[2] = far.path() + testsupport::Separator;
        core::MoveByKey(list(), destinations, '1');
        EXPECT_EQ(table.cell(FileTable::Result, 1), shelf / c.name);
        EXPECT_TRUE(holds(shelf / c.name));
        core::MoveByKey(list(), destinations, '-');
        EXPECT_EQ(table.cell(FileTable::Result, 1), "");
        EXPECT_TRUE(holds(path));

        core::MoveByKey(list(), destinations, '2');
        EXPECT_EQ(table.cell(FileTable::Result, 1), far / c.name);
        EXPECT_EQ(filesIn(far.path()), Names { c.name });
        EXPECT_TRUE(holds(far / c.name));
        dialogs.answers = { true };
        core::UndoAll(list());
        EXPECT_EQ(table.cell(FileTable::Result, 1), "");
        EXPECT_TRUE(holds(path));
        EXPECT_EQ(filesIn(folder), Names { c.name });
        EXPECT_EQ(filesIn(shelf.path()), Names {});
        EXPECT_EQ(filesIn(far.path()), Names {});
        hooks.darkSide = false;
    }
}

} // namespace
