/*
 * Runs MoveNoReplace on real files and compares its result, the names left in the folders and the
 * content with what is expected. Moves within one volume are a table of names. Moves to another
 * volume copy the file and then remove the source, so those tests also watch the progress callback
 * and make single steps fail to see the move undone. Their fixture first proves that the second
 * volume is there. Faults outlast the call that sets them and have to be cleared after use.
 */
#include "platform/DurableFile.h"
#include "platform/Move.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Moves on Windows: the W calls, a case-only rename (which Wine reports as
// done while doing nothing, so one move alone would pass for it), and moves
// to drive S:, which the test prefix puts on another file system.
namespace {

using platform::MoveNoReplace;
using platform::MoveResult;
using platform::detail::MoveFaults;
using platform::detail::MoveStep;
using testsupport::exists;
using testsupport::NamesIn;
using testsupport::readFile;
using testsupport::TempDir;

using Names = std::vector<std::string>;

// Sets the faults for as long as it lives. The destructor clears them even when a failed ASSERT
// leaves the test early, so they cannot reach a later move.
struct Faults {
    explicit Faults(const MoveFaults& faults) { platform::detail::SetMoveFaults(faults); }
    ~Faults() { platform::detail::SetMoveFaults({}); }
};

class Win32MoveTest : public testsupport::TempDirTest { };

TEST_F(Win32MoveTest, RenamesWithoutReplacing)
{
    // Letter case decides several rows. B.JPG names the existing b.jpg, another file than the
    // source, so the move is refused; A.JPG names the source itself, so the move goes ahead. A
    // target spelled exactly like the source counts as existing.
    const struct {
        const char* label;
        std::vector<std::string> files; // written with their names as content
        std::string from, to;
        MoveResult result;
        Names after;
    } cases[] = {
        { "plain", { "a.jpg" }, "a.jpg", "b.jpg", MoveResult::Moved, { "b.jpg" } },
        { "names 932 cannot hold", { "😀.jpg" }, "😀.jpg", "한국.jpg", MoveResult::Moved, { "한국.jpg" } },
        { "Japanese", { "写真.jpg" }, "写真.jpg", "表ソ.jpg", MoveResult::Moved, { "表ソ.jpg" } },
        { "target exists", { "a.jpg", "b.jpg" }, "a.jpg", "b.jpg", MoveResult::TargetExists, { "a.jpg", "b.jpg" } },
        { "target differs only in case", { "a.jpg", "b.jpg" }, "a.jpg", "B.JPG", MoveResult::TargetExists,
            { "a.jpg", "b.jpg" } },
        { "source missing", {}, "a.jpg", "b.jpg", MoveResult::SourceMissing, {} },
        { "target folder missing", { "a.jpg" }, "a.jpg", "no\\b.jpg", MoveResult::TargetFolderMissing,
            { "a.jpg" } },
        { "case only", { "a.jpg" }, "a.jpg", "A.JPG", MoveResult::Moved, { "A.JPG" } },
        { "case only, Japanese", { "ａ写真.jpg" }, "ａ写真.jpg", "Ａ写真.JPG", MoveResult::Moved, { "Ａ写真.JPG" } },
        { "itself", { "a.jpg" }, "a.jpg", "a.jpg", MoveResult::TargetExists, { "a.jpg" } },
        // The temporary name of the case-only move must fit beside the longest name.
        { "case only, 255 characters", { std::string(251, 'n') + ".jpg" }, std::string(251, 'n') + ".jpg",
            std::string(251, 'N') + ".JPG", MoveResult::Moved, { std::string(251, 'N') + ".JPG" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a folder of its own inside the test's folder, so the listing holds the
        // names of this case alone.
        TempDir folder(dir.path());
        for (const std::string& name : c.files)
            folder.write(name, name);
        EXPECT_EQ(MoveNoReplace(folder / c.from, folder / c.to), c.result);
        EXPECT_EQ(NamesIn(folder.path()), c.after);
        // Files were written with their own name as content, so the old name read under the new
        // one shows that the right file moved. Every row that expects Moved leaves one file, which
        // makes front() the target.
        if (c.result == MoveResult::Moved) {
            EXPECT_EQ(readFile(folder / c.after.front()), c.from);
        }
    }
}

class Win32CrossDriveTest : public testsupport::TempDirTest {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests may use `far` without
    // checking it.
    void SetUp() override
    {
        const auto here = platform::IdentityOf(dir.path());
        const auto there = platform::IdentityOf(testsupport::AnotherDisk());
        ASSERT_TRUE(here && there) << "drive S: is missing from the test prefix";
        // If both folders lay on one volume, a plain rename would do and the copy would go
        // untested.
        ASSERT_NE(here->device, there->device) << "drive S: must be another volume";
        far.emplace(testsupport::AnotherDisk());
    }
    std::optional<TempDir> far;
};

TEST_F(Win32CrossDriveTest, CopiesThenRemovesTheSource)
{
    const std::string content(9 << 20, 'z'); // more than one chunk of the copy
    const std::string from = dir.write("한국😀.raw", content);
    uint64_t lastCopied = 0, calls = 0;
    // The callback gets the bytes copied so far and the full size, which must be the same in every
    // call. Returning true lets the copy go on, and the last call must report all 9,437,184 bytes.
    const MoveResult result = MoveNoReplace(from, *far / "한국😀.raw", [&](uint64_t copied, uint64_t size) {
        EXPECT_EQ(size, content.size());
        lastCopied = copied;
        ++calls;
        return true;
    });
    ASSERT_EQ(result, MoveResult::Moved);
    EXPECT_FALSE(exists(from));
    EXPECT_EQ(readFile(*far / "한국😀.raw"), content);
    EXPECT_EQ(NamesIn(far->path()), Names { "한국😀.raw" });
    EXPECT_GT(calls, 0u);
    EXPECT_EQ(lastCopied, content.size());
}

TEST_F(Win32CrossDriveTest, EveryFailureLeavesBothSidesAsTheyWere)
{
    // Each row stops the move in one way: a target already there, a fault at one step, or a
    // callback that returns false. The source must survive them all. When removing the source is
    // refused, the finished copy has to be taken away again, since the target folder is expected
    // to be empty.
    const struct {
        const char* label;
        MoveStep failAt;
        bool targetThere;
        bool cancel;
        MoveResult result;
    } cases[] = {
        { "target exists", MoveStep::None, true, false, MoveResult::TargetExists },
        { "copy fails", MoveStep::Copy, false, false, MoveResult::Failed },
        { "flush fails", MoveStep::Flush, false, false, MoveResult::Failed },
        { "naming the copy fails", MoveStep::Link, false, false, MoveResult::Failed },
        { "removing the source is refused", MoveStep::RemoveSource, false, false, MoveResult::AccessDenied },
        { "cancelled", MoveStep::None, false, true, MoveResult::Cancelled },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home(dir.path()), there(far->path());
        const std::string from = home.write("a.jpg", "source");
        if (c.targetThere)
            there.write("a.jpg", "other");
        // Made after the files are written and destroyed before the two folders, being declared
        // last, so the faults cover the move but neither the setup nor the cleanup.
        const Faults faults({ .failAt = c.failAt });
        const MoveResult result
            = MoveNoReplace(from, there / "a.jpg", [&](uint64_t, uint64_t) { return !c.cancel; });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(readFile(from), "source");
        // Any temporary file of an abandoned copy would show up in this listing.
        EXPECT_EQ(NamesIn(there.path()), c.targetThere ? Names { "a.jpg" } : Names {});
        if (c.targetThere) {
            EXPECT_EQ(readFile(there / "a.jpg"), "other");
        }
    }
}

TEST_F(Win32CrossDriveTest, AReadOnlyFileMovesWithItsMark)
{
    const std::string from = dir.write("r.jpg", "kept");
    ASSERT_TRUE(::SetFileAttributesW(platform::win32::Wide(from).c_str(), FILE_ATTRIBUTE_READONLY));
    // Windows refuses to delete a file marked read-only, so the move has to get past the mark on
    // the source and still give it to the copy.
    ASSERT_EQ(MoveNoReplace(from, *far / "r.jpg"), MoveResult::Moved);
    EXPECT_FALSE(exists(from));
    EXPECT_EQ(readFile(*far / "r.jpg"), "kept");
    EXPECT_TRUE(::GetFileAttributesW(platform::win32::Wide(*far / "r.jpg").c_str()) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(Win32CrossDriveTest, AFolderDoesNotMoveAcrossDrives)
{
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0700), 0);
    dir.write("sub\\a.jpg");
    // The refusal must come before anything is created: the file inside the folder stays, and the
    // other drive stays empty.
    EXPECT_EQ(MoveNoReplace(dir / "sub", *far / "sub"), MoveResult::CrossDeviceFolder);
    EXPECT_TRUE(exists(dir / "sub\\a.jpg"));
    EXPECT_EQ(NamesIn(far->path()), Names {});
}

TEST_F(Win32CrossDriveTest, IdentityFollowsTheFileAcrossRenamesOnItsVolume)
{
    const std::string a = dir.write("a.jpg"), b = dir.write("b.jpg");
    const auto before = platform::IdentityOf(a);
    ASSERT_TRUE(before);
    EXPECT_NE(platform::IdentityOf(b), before);
    // The rename changes only the name, so the identity taken before it is found under the new
    // name, and the old name has none.
    ASSERT_EQ(MoveNoReplace(a, dir / "写真.jpg"), MoveResult::Moved);
    EXPECT_EQ(platform::IdentityOf(dir / "写真.jpg"), before);
    EXPECT_FALSE(platform::IdentityOf(a));
    // A copy to another volume is another file.
    ASSERT_EQ(MoveNoReplace(dir / "写真.jpg", *far / "写真.jpg"), MoveResult::Moved);
    const auto moved = platform::IdentityOf(*far / "写真.jpg");
    ASSERT_TRUE(moved);
    // File numbers are only unique within a volume, so it is the device that tells the copy from
    // the original.
    EXPECT_NE(moved->device, before->device);
}

} // namespace
