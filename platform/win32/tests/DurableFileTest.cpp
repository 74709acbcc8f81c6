#include "platform/DurableFile.h"
#include "platform/FileIo.h"
#include "platform/FolderIdentities.h"
#include "platform/Places.h"
#include "platform/win32/WideText.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The journal's file on Windows (appends, flushes, the lock that LockFileEx
// holds) and the path rules of the platform layer: folders of drive, root
// and UNC paths, and where a file may be written.
namespace {

using testsupport::readFile;

class Win32DurableFileTest : public testsupport::TempDirTest { };

TEST_F(Win32DurableFileTest, AppendsAndHoldsItsLock)
{
    const std::string path = dir / "Renumbra.journal";
    platform::AppendFile first, second, alone;
    ASSERT_TRUE(first.open(path));
    ASSERT_TRUE(first.append("one\n", true));
    ASSERT_TRUE(second.open(path)) << "a shared lock beside another";
    EXPECT_FALSE(alone.open(path, true)) << "the exclusive lock while others hold it";
    ASSERT_TRUE(second.append("two", false));
    EXPECT_EQ(first.size(), 7u);
    EXPECT_FALSE(first.endsWithNewline());
    second.truncate(4);
    EXPECT_TRUE(second.endsWithNewline());
    first.close();
    second.close();
    EXPECT_TRUE(alone.open(path, true)) << "once the others let go";
    alone.close();
    EXPECT_EQ(readFile(path), "one\n");
}

TEST_F(Win32DurableFileTest, RewritesWholeAndLeavesNothingBeside)
{
    const std::string path = dir / "写真😀.txt";
    ASSERT_TRUE(platform::RewriteDurably(path, "first"));
    ASSERT_TRUE(platform::RewriteDurably(path, "second"));
    EXPECT_EQ(platform::ReadWholeFile(path), "second");
    EXPECT_EQ(testsupport::NamesIn(dir.path()), std::vector<std::string> { "写真😀.txt" });
    ASSERT_TRUE(platform::MakeFolders(dir / "a\\b\\c"));
    EXPECT_TRUE(platform::IsFolder(dir / "a\\b\\c"));
    const std::vector<std::string> names = { "写真😀.txt", "missing", "a" };
    const auto ids = platform::IdentitiesIn(dir.path(), names);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], platform::IdentityOf(path));
    EXPECT_FALSE(ids[1]);
    EXPECT_TRUE(ids[2]);
}

TEST(Win32Paths, FolderOfKeepsEachKindOfRoot)
{
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        { "C:\\写真\\a.jpg", "C:\\写真" },
        { "C:\\a.jpg", "C:\\" },
        { "C:a.jpg", "C:" },
        { "\\a.jpg", "\\" },
        { "\\\\server\\share\\a.jpg", "\\\\server\\share" },
        { "\\\\server\\share", "\\\\server\\share" },
        { "C:/mixed/a.jpg", "C:/mixed" },
        { "a.jpg", "." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::FolderOf(c.path), c.folder) << c.path;
}

TEST_F(Win32DurableFileTest, MayWriteFileAsksTheFileOrTheFolderAboveIt)
{
    const std::string file = dir.write("a.ini");
    EXPECT_TRUE(platform::MayWriteFile(file));
    EXPECT_TRUE(platform::MayWriteFile(dir / "missing\\deeper\\b.ini")) << "made on the way";
    ASSERT_TRUE(::SetFileAttributesW(platform::win32::Wide(file).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(platform::MayWriteFile(file));
    EXPECT_FALSE(platform::MayWriteFile(dir.path())) << "a folder in the file's place";
    EXPECT_FALSE(platform::StateFolder().empty());
    EXPECT_TRUE(platform::WorkingFolder().ends_with('\\'));
}

} // namespace
