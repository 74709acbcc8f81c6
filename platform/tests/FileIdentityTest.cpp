/*
 * Checks the rule by which platform::SameFile decides whether a recorded identity and a present
 * one belong to one file. A table of made-up identities covers the rule field by field. A second
 * test takes real identities from a temporary folder, by entry and by path, and again after the
 * name has passed to another file.
 */
#include "platform/FileIdentity.h"
#include "platform/Folder.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using platform::FileIdentity;

// A file as recorded: device 1, inode 42, on file system 9, born at 100,
// 5 bytes long, changed at 200.
FileIdentity Recorded(bool birth = true)
{
    // A birth time of 0 stands for none known.
    return { 1, 42, 9, birth ? 100 : 0, 5, 200 };
}

TEST(SameFile, MatchesAFileOnADiskThatCameBackUnderAnotherDeviceNumber)
{
    // On the same device the inode decides, unless both birth times are known and differ (100
    // against 150). On another device the file system must be known and equal, and the inode too;
    // then the birth times decide if both are known, otherwise size and change time must both
    // match, so a change at 201 is refused against 200.
    const struct {
        const char* label;
        FileIdentity recorded, now;
        bool same;
    } cases[] = {
        { "the same device and inode", Recorded(), { 1, 42, 9, 100, 5, 200 }, true },
        { "the same device and inode, changed since", Recorded(), { 1, 42, 9, 100, 77, 300 }, true },
        { "the same device and inode, no birth time now", Recorded(), { 1, 42, 0, 0, 77, 300 }, true },
        { "the inode given to a new file", Recorded(), { 1, 42, 9, 150, 5, 200 }, false },
        { "another inode", Recorded(), { 1, 43, 9, 100, 5, 200 }, false },
        { "another device: same file system, inode and birth", Recorded(), { 2, 42, 9, 100, 77, 300 }, true },
        { "another device: born at another time", Recorded(), { 2, 42, 9, 101, 5, 200 }, false },
        { "another device: another inode", Recorded(), { 2, 43, 9, 100, 5, 200 }, false },
        { "another device: another file system", Recorded(), { 2, 42, 8, 100, 5, 200 }, false },
        { "another device: file system unknown", { 1, 42, 0, 100, 5, 200 }, { 2, 42, 0, 100, 5, 200 }, false },
        { "another device, no birth: same size and change", Recorded(false), { 2, 42, 9, 0, 5, 200 }, true },
        { "another device, no birth: another size", Recorded(false), { 2, 42, 9, 0, 6, 200 }, false },
        { "another device, no birth: changed since", Recorded(false), { 2, 42, 9, 0, 5, 201 }, false },
        { "another device, birth only recorded: same size and change", Recorded(), { 2, 42, 9, 0, 5, 200 },
            true },
        { "another device, birth only recorded: changed since", Recorded(), { 2, 42, 9, 0, 5, 201 }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::SameFile(c.recorded, c.now), c.same) << c.label;
}

TEST(SameFile, TellsAFileFromTheOneThatTookItsName)
{
    testsupport::TempDir dir;
    const std::string path = dir.write("IMG_1.jpg", "first");
    platform::Folder folder;
    ASSERT_TRUE(folder.open(dir.path()));
    const auto recorded = folder.entry("IMG_1.jpg");
    ASSERT_TRUE(recorded);
    // SameFile takes a file system of 0 as unknown, which would rule out a match once the device
    // number changes.
    EXPECT_NE(recorded->fileSystem, 0u);
    const auto byPath = platform::WholeIdentityOf(path);
    ASSERT_TRUE(byPath);
    EXPECT_TRUE(platform::SameFile(*recorded, *byPath));
    EXPECT_EQ(byPath->fileSystem, recorded->fileSystem);

    // The name given to a new file: a new inode, or where the inode comes
    // back, a new birth time.
    const std::string other = dir.write("other", "second");
    // rename replaces the path in one step; recorded keeps the old file's identity, and the folder
    // opened earlier must now report the new one.
    ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
    const auto now = folder.entry("IMG_1.jpg");
    ASSERT_TRUE(now);
    EXPECT_FALSE(platform::SameFile(*recorded, *now));
}

} // namespace
