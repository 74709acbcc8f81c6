/*
 * Exercises AppendFile, the durable rewrite and replace calls, OpenFolders and the path helpers,
 * mostly on real files in a temporary folder. Several objects opened on one path play the part of
 * several programs, so that locks, sizes and cuts are seen from the other side. Identities looked
 * up by name are the measure for those read through an open folder, before and after renames.
 * Within a test the steps build on one another, so their order matters.
 */
#include "platform/DurableFile.h"
#include "platform/FileIo.h"
#include "platform/Folder.h"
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
    // The 4 bytes of "one\n" and the 3 of "two" make 7, so the size has to count what the other
    // object appended. The last byte, at offset 6, is the "o" of "two".
    EXPECT_EQ(first.size(), 7u);
    char last = 0;
    ASSERT_TRUE(platform::ReadAt(first.descriptor(), 6, 1, &last)) << "a read at an offset of the other's append";
    EXPECT_EQ(last, 'o');
    second.truncate(4);
    EXPECT_EQ(platform::SizeOf(first.descriptor()), 4u);
    // The file is 4 bytes long again, so a read of 2 bytes at offset 3 finds only one and counts
    // as failed.
    EXPECT_FALSE(platform::ReadAt(first.descriptor(), 3, 2, &last)) << "past the end";
    // The final content proves where this went. Written at the end it is cut off whole by the next
    // truncate(4), which leaves "one\n"; written at offset 3 it would leave "onet".
    ASSERT_TRUE(first.append("three", false)) << "an append after a read at an offset goes to the end";
    second.truncate(4);
    first.close();
    second.close();
    // The same open failed above. The exclusive lock needs both shared ones gone, so both objects
    // are closed first.
    EXPECT_TRUE(alone.open(path, true)) << "once the others let go";
    alone.close();
    EXPECT_EQ(readFile(path), "one\n");
}

TEST_F(Win32DurableFileTest, RewritesWholeAndLeavesNothingBeside)
{
    // The emoji has no form in code page 932 and takes a surrogate pair in UTF-16, so this name
    // survives only a path that stays Unicode all the way.
    const std::string path = dir / "写真😀.txt";
    ASSERT_TRUE(platform::RewriteDurably(path, "first"));
    ASSERT_TRUE(platform::RewriteDurably(path, "second"));
    EXPECT_EQ(platform::ReadWholeFile(path), "second");
    // The listing is taken before the folders below are made, so a temporary file left by either
    // rewrite would show up as a second name.
    EXPECT_EQ(testsupport::NamesIn(dir.path()), std::vector<std::string> { "写真😀.txt" });
    ASSERT_TRUE(platform::MakeFolders(dir / "a\\b\\c"));
    EXPECT_TRUE(platform::IsFolder(dir / "a\\b\\c"));
    const std::vector<std::string> names = { "写真😀.txt", "missing", "a" };
    // The answers come back in the order of the names, with an empty one for a name that does not
    // exist. Folders have an identity as well as files.
    const auto ids = platform::IdentitiesIn(dir.path(), names);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], platform::IdentityOf(path));
    EXPECT_FALSE(ids[1]);
    EXPECT_TRUE(ids[2]);
}

// Many names are read from the folder's listing, a few of them in a large
// folder one by one: either way each as its own name gives it, a name in
// another letter case and a missing one included.
TEST_F(Win32DurableFileTest, EntriesOfAFolderAreTheIdentitiesOfTheirNames)
{
    // With the four names inserted below, the first case asks for 204 names in a folder of 200
    // files, the second for 36 names in a folder of 612.
    const struct {
        int files; // in the folder
        int asked; // of them
    } cases[] = { { 200, 200 }, { 32 * 16 + 100, 32 } };
    for (const auto& c : cases) {
        testsupport::TempDir folder;
        std::vector<std::string> names;
        for (int i = 0; i < c.files; ++i) {
            const std::string name = "写真" + std::to_string(i) + ".jpg";
            // The sizes run from 0 to 6 bytes and start again, so neighbouring files differ in
            // size and an answer given to the wrong name is noticed.
            folder.write(name, std::string(static_cast<size_t>(i % 7), 'x'));
            if (i < c.asked)
                names.push_back(name);
        }
        ASSERT_TRUE(platform::MakeFolders(folder / "sub"));
        // Inserted at index 3, these take the places 3 to 6: "sub" is 3, the name in capitals 4,
        // the missing one 5, and 写真2.jpg at 6 repeats index 2. The checks after the loop rely on
        // these places.
        names.insert(names.begin() + 3, { "sub", "写真1.JPG", "missing.jpg", "写真2.jpg" });
        platform::OpenFolders folders;
        const platform::Folder* open = folders.get(folder.path());
        ASSERT_NE(open, nullptr);
        const auto ids = open->entries(names);
        ASSERT_EQ(ids.size(), names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            const std::optional<platform::FileIdentity> one = open->entry(names[i]);
            // Both ways must agree that the name exists before either answer is dereferenced; a
            // name missing from both has no fields to compare.
            ASSERT_EQ(ids[i].has_value(), one.has_value()) << names[i];
            if (!one)
                continue;
            EXPECT_EQ(ids[i]->device, one->device) << names[i];
            EXPECT_EQ(ids[i]->inode, one->inode) << names[i];
            EXPECT_EQ(ids[i]->fileSystem, one->fileSystem) << names[i];
            EXPECT_EQ(ids[i]->size, one->size) << names[i];
            EXPECT_EQ(ids[i]->change, one->change) << names[i];
        }
        EXPECT_FALSE(ids[5]) << "missing.jpg";
        EXPECT_EQ(ids[4], ids[1]) << "写真1.JPG is 写真1.jpg";
    }
}

TEST_F(Win32DurableFileTest, ReplacesWithPiecesWhileTheFilesAreHeld)
{
    const std::string path = dir / "Renumbra.journal";
    const std::string aside = dir / "Renumbra.journal.1";
    platform::AppendFile held;
    ASSERT_TRUE(held.open(path, true));
    ASSERT_TRUE(held.append("keep-drop-tail", true));
    const int fd = held.descriptor();
    // Each piece is a descriptor with a start and an end offset, the end not included. Bytes 0 to
    // 4 are "keep-" and bytes 10 to 13 are "tail", which joined give "keep-tail". The descriptor
    // belongs to `held`, which must stay open until the pieces are copied.
    ASSERT_TRUE(platform::ReplaceDurably(path, { { fd, 0, 5 }, { fd, 10, 14 } }, aside));
    EXPECT_EQ(platform::ReadWholeFile(path), "keep-tail");
    EXPECT_EQ(platform::ReadWholeFile(aside), "keep-drop-tail") << "the old file set aside";
    // The open object follows the file and not the name: after the replacement its appends land in
    // the file set aside, not in the new journal.
    ASSERT_TRUE(held.append("+", true)) << "still held under its new name";
    EXPECT_EQ(platform::ReadWholeFile(aside), "keep-drop-tail+");
    held.close();
    // No pieces make an empty file, and without a name to set the old file aside no third name
    // appears in the folder.
    ASSERT_TRUE(platform::ReplaceDurably(path, {}, std::string()));
    EXPECT_EQ(platform::ReadWholeFile(path), "");
    EXPECT_EQ(testsupport::NamesIn(dir.path()), (std::vector<std::string> { "Renumbra.journal", "Renumbra.journal.1" }));
    EXPECT_LT(platform::OpenRegularFile(dir.path()), 0) << "a folder is no regular file";
    EXPECT_LT(platform::OpenRegularFile(dir / "missing"), 0);
}

TEST_F(Win32DurableFileTest, AFolderIsOpenedOnceAndItsFilesRenamedInIt)
{
    const std::string file = dir.write("写真.jpg");
    ASSERT_TRUE(platform::MakeFolders(dir / "sub"));
    platform::OpenFolders folders;
    const platform::Folder* folder = folders.get(dir.path());
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->identity(), *platform::IdentityOf(dir.path()));
    EXPECT_EQ(folders.get(dir.path()), folder) << "opened once";
    const std::optional<platform::FileIdentity> before = folder->entry("写真.jpg");
    ASSERT_TRUE(before);
    EXPECT_EQ(before->fileSystem, folder->identity().fileSystem);
    // A folder in the target's place blocks the rename just as a file would, and the source keeps
    // its name for the renames that follow.
    EXPECT_EQ(folder->rename("写真.jpg", "sub"), platform::MoveResult::TargetExists);
    EXPECT_EQ(folder->rename("missing", "b.jpg"), platform::MoveResult::SourceMissing);
    ASSERT_EQ(folder->rename("写真.jpg", "b.jpg"), platform::MoveResult::Moved);
    // `before` was taken under the old name, so it matches here only because a rename leaves the
    // file's identity alone.
    EXPECT_TRUE(platform::NamesFile(dir / "b.jpg", *before)) << "the same file under its new name";
    EXPECT_FALSE(platform::NamesFile(dir / "sub", *before));
    const auto ids = folder->entries({ "b.jpg", "写真.jpg" });
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], before);
    EXPECT_FALSE(ids[1]);
    // A new OpenFolders, because `folders` already holds this folder and would not have to open it
    // again. The identity passed to get() is the one the folder must have; otherwise the answer is
    // null.
    platform::OpenFolders others;
    EXPECT_NE(others.get(dir.path(), folder->identity()), nullptr)
        << "the folder recorded, its entries renamed since";
    platform::OpenFolders more;
    EXPECT_EQ(more.get(dir.path(), *platform::IdentityOf(dir / "sub")), nullptr)
        << "a folder that is not the one recorded";
    EXPECT_EQ(others.get(dir / "b.jpg"), nullptr) << "a file is no folder";
}

TEST(Win32Paths, FolderOfKeepsEachKindOfRoot)
{
    // A root keeps its backslash, since "C:" alone means the current folder of that drive. A UNC
    // share is its own folder, as nothing above it can be opened as one. Forward slashes separate
    // too and are kept as written, and a bare name lies in ".".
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
    // The same file could be written a moment ago; only the read-only attribute has changed since.
    EXPECT_FALSE(platform::MayWriteFile(file));
    EXPECT_FALSE(platform::MayWriteFile(dir.path())) << "a folder in the file's place";
    EXPECT_FALSE(platform::StateFolder().empty());
    // The closing backslash lets a file name be appended to the folder directly.
    EXPECT_TRUE(platform::WorkingFolder().ends_with('\\'));
}

} // namespace
