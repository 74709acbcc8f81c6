/*
 * Runs MoveNoReplace on real folders and checks both the result it returns and what is on disk
 * afterwards. The fixture gives a folder in the build tree and, where possible, one on /dev/shm,
 * so the same call is tried as a rename on one device and as a copy between two. Faults makes
 * chosen steps inside the move fail for one scope, which reaches the fallbacks and the clean-up.
 * Entries lists a whole folder, so a forgotten temporary file shows up as well as a wrong name.
 */
#include "platform/Move.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::MoveNoReplace;
using platform::MoveResult;
using platform::detail::MoveFaults;
using platform::detail::MoveStep;
using testsupport::exists;
using testsupport::readFile;
using testsupport::TempDir;

// The names in a folder, sorted, as raw bytes.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list, the same as an empty folder.
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    // readdir gives no fixed order; sorting lets the tests compare with a literal list.
    std::sort(names.begin(), names.end());
    return names;
}

// Looks at a link itself, not at what it names. A failure is recorded but does not end the test,
// and the caller then gets a zeroed struct.
struct stat Lstat(const std::string& path)
{
    struct stat st { };
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Sets faults for the scope of a test body.
struct Faults {
    // The faults are shared by the whole process, so the destructor must clear them or they would
    // leak into later tests. It sets the defaults, not the set that was active before, so the end
    // of an inner Faults also ends the outer one's effect.
    explicit Faults(const MoveFaults& faults) { platform::detail::SetMoveFaults(faults); }
    ~Faults() { platform::detail::SetMoveFaults({}); }
};

// A source folder in the build tree and, where /dev/shm is another file
// system, a target folder there; otherwise the cross-device tests skip.
class MoveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        struct stat shm;
        // The order matters: shm holds nothing until stat has succeeded. Equal device numbers
        // would make the move a plain rename, and the copy would go untested.
        if (::stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) && shm.st_dev != Lstat(local.path()).st_dev)
            m_other = std::make_unique<TempDir>("/dev/shm");
    }

    // The folder on the other device; skips the test when there is none.
    const TempDir* other() const { return m_other.get(); }

    TempDir local { RENUMBRA_TEST_BUILD_DIR };

private:
    // Stays null when there is no second device, which is what other() reports to the tests.
    std::unique_ptr<TempDir> m_other;
};

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, and that
// has to be the test body.
#define REQUIRE_OTHER_DEVICE()                                                                               \
    if (!other())                                                                                            \
    GTEST_SKIP() << "/dev/shm is missing or on the same device as the build folder"

TEST_F(MoveTest, RenamesAFileAFolderAndALinkOnOneDevice)
{
    const std::string file = local.write("a.jpg", "picture");
    ASSERT_EQ(MoveNoReplace(file, local / "b.jpg"), MoveResult::Moved);
    EXPECT_FALSE(exists(file));
    EXPECT_EQ(readFile(local / "b.jpg"), "picture");

    ASSERT_EQ(::mkdir((local / "sub").c_str(), 0755), 0);
    // The folder has something in it, to show that its content travels with the rename.
    local.write("sub/inner", "kept");
    ASSERT_EQ(MoveNoReplace(local / "sub", local / "moved"), MoveResult::Moved);
    EXPECT_EQ(readFile(local / "moved/inner"), "kept");

    // A dangling link moves as the link, not as what it names.
    ASSERT_EQ(::symlink("nowhere", (local / "link").c_str()), 0);
    ASSERT_EQ(MoveNoReplace(local / "link", local / "link2"), MoveResult::Moved);
    EXPECT_TRUE(S_ISLNK(Lstat(local / "link2").st_mode));
    EXPECT_EQ(Entries(local.path()), (std::vector<std::string> { "b.jpg", "link2", "moved" }));
}

// Each refusal on one device and across devices leaves both paths alone.
TEST_F(MoveTest, RefusalsLeaveBothPathsAsTheyWere)
{
    // One refusal: what is set up before the call and the result it must give. The two exists
    // flags also serve as the expected state afterwards, since a refusal changes nothing.
    struct Case {
        const char* name;
        bool sourceExists;
        const char* target; // below the target root
        bool targetExists;
        MoveResult expected;
    };
    const Case cases[] = {
        { "existing target", true, "taken.jpg", true, MoveResult::TargetExists },
        { "missing source", false, "free.jpg", false, MoveResult::SourceMissing },
        { "missing target folder", true, "nofolder/free.jpg", false, MoveResult::TargetFolderMissing },
    };
    // The source is in the local folder in both rounds; only the target's root changes. Without a
    // second device the three cases run once, otherwise twice.
    std::vector<const TempDir*> roots { &local };
    if (other())
        roots.push_back(other());
    for (const TempDir* root : roots) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (root == &local ? " on one device" : " across devices"));
            const std::string source = local / "source.jpg";
            if (c.sourceExists)
                local.write("source.jpg", "source");
            // The target is below the root of this round, so "nofolder/free.jpg" names a folder
            // that exists on neither device.
            const std::string target = *root / c.target;
            if (c.targetExists)
                root->write(c.target, "target");

            EXPECT_EQ(MoveNoReplace(source, target), c.expected);
            EXPECT_EQ(exists(source), c.sourceExists);
            if (c.sourceExists) {
                // Different texts in source and target show that neither was written over the
                // other.
                EXPECT_EQ(readFile(source), "source");
            }
            EXPECT_EQ(exists(target), c.targetExists);
            if (c.targetExists) {
                EXPECT_EQ(readFile(target), "target");
            }

            ::unlink(source.c_str());
            ::unlink(target.c_str());
            // With both names unlinked the root must be empty. This finds a temporary file left by
            // the refused move and gives the next case a clean start.
            EXPECT_TRUE(Entries(root->path()).empty());
        }
    }
}

// The refusal must be reported as TargetExists, as for a file, although a plain rename() has an
// error of its own for a folder that is not empty.
TEST_F(MoveTest, AFolderOverAFullFolderIsRefused)
{
    ASSERT_EQ(::mkdir((local / "a").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((local / "b").c_str(), 0755), 0);
    local.write("b/inside", "b");
    EXPECT_EQ(MoveNoReplace(local / "a", local / "b"), MoveResult::TargetExists);
    EXPECT_EQ(Entries(local / "b"), std::vector<std::string> { "inside" });
}

// The copy across devices, through both kinds of temporary file.
TEST_F(MoveTest, AcrossDevicesKeepsContentModeAndTimes)
{
    REQUIRE_OTHER_DEVICE();
    // Larger than one copy buffer, and not a multiple of one.
    std::string content(3 * 1024 * 1024 + 123, '\0');
    // The division shifts the pattern by one every 4096 bytes, so neighbouring blocks differ and a
    // block that is lost or copied twice changes the content. With i * 7 alone every 256 bytes
    // would be the same.
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7 + i / 4096);
    for (const bool named : { false, true }) {
        SCOPED_TRACE(named ? "named temporary file" : "anonymous temporary file");
        // Made anew in each round, so the setting is cleared before the next round chooses the
        // other kind of temporary file.
        Faults faults({ .noAnonymousTemp = named });
        const std::string source = local.write("big.bin", content);
        ASSERT_EQ(::chmod(source.c_str(), 0640), 0);
        // The access time comes first, then the modification time. Both lie far in the past and
        // differ, so neither the time of the copy nor a swap of the two could pass.
        const struct timespec times[2] = { { 1000000000, 123456789 }, { 1200000000, 987654321 } };
        ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);

        const std::string target = *other() / "big.bin";
        ASSERT_EQ(MoveNoReplace(source, target), MoveResult::Moved);
        EXPECT_FALSE(exists(source));
        const struct stat st = Lstat(target); // before reading sets the access time
        EXPECT_EQ(readFile(target), content);
        // The mask drops the file type and keeps the permission bits, with set-id and sticky among
        // them.
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);
        EXPECT_EQ(st.st_mtim.tv_nsec, 987654321);
        EXPECT_EQ(st.st_atim.tv_sec, 1000000000);
        // The full listing shows that the temporary file has no name of its own left beside the
        // target.
        EXPECT_EQ(Entries(other()->path()), std::vector<std::string> { "big.bin" });
        ::unlink(target.c_str());
    }
}

TEST_F(MoveTest, AcrossDevicesAFolderIsRefusedAndALinkIsRecreated)
{
    REQUIRE_OTHER_DEVICE();
    ASSERT_EQ(::mkdir((local / "folder").c_str(), 0755), 0);
    local.write("folder/inner", "x");
    // Only files and links are carried across devices; a folder is refused as a whole, with its
    // content untouched and nothing begun at the target.
    EXPECT_EQ(MoveNoReplace(local / "folder", *other() / "folder"), MoveResult::CrossDeviceFolder);
    EXPECT_EQ(Entries(local / "folder"), std::vector<std::string> { "inner" });
    EXPECT_TRUE(Entries(other()->path()).empty());

    // The link's text is relative, and nothing of that name exists in the other folder. The move
    // must therefore copy the text as it is, without resolving it.
    ASSERT_EQ(::symlink("folder/inner", (local / "link").c_str()), 0);
    ASSERT_EQ(MoveNoReplace(local / "link", *other() / "link"), MoveResult::Moved);
    EXPECT_FALSE(exists(local / "link"));
    char text[64] = {};
    // readlink writes no terminator. The zeroed buffer and the one byte held back supply it, and
    // 12 is the length of "folder/inner".
    ASSERT_EQ(::readlink((*other() / "link").c_str(), text, sizeof text - 1), 12);
    EXPECT_STREQ(text, "folder/inner");
}

// A step failing across devices: no temporary file, no target, the source whole.
TEST_F(MoveTest, AFailedStepAcrossDevicesLeavesOnlyTheSource)
{
    REQUIRE_OTHER_DEVICE();
    // Each step that can be made to fail, with the result it gives. Only a source that cannot be
    // removed is told apart, as AccessDenied; the others are plain failures.
    const struct {
        MoveStep step;
        MoveResult expected;
    } cases[] = {
        { MoveStep::CreateTemp, MoveResult::Failed },
        { MoveStep::Copy, MoveResult::Failed },
        { MoveStep::Flush, MoveResult::Failed },
        { MoveStep::Link, MoveResult::Failed },
        { MoveStep::RemoveSource, MoveResult::AccessDenied },
    };
    for (const bool named : { false, true }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(named ? "named" : "anonymous") + " temporary file, step "
                + std::to_string(static_cast<int>(c.step)));
            const std::string source = local.write("photo.jpg", "whole picture");
            Faults faults({ .noAnonymousTemp = named, .failAt = c.step });
            EXPECT_EQ(MoveNoReplace(source, *other() / "photo.jpg"), c.expected);
            EXPECT_EQ(readFile(source), "whole picture");
            // This holds for RemoveSource too: a copy that is already complete must go again, or
            // the file would exist in both folders.
            EXPECT_TRUE(Entries(other()->path()).empty());
        }
    }
}

// A copy across devices told chunk by chunk, and stopped at several points:
// the file stays whole at its source and nothing is left in the target folder.
TEST_F(MoveTest, AStoppedCopyAcrossDevicesLeavesOnlyTheSource)
{
    REQUIRE_OTHER_DEVICE();
    const std::string content(300 * 1024 + 17, 'p');
    // The number is the progress call that answers false. Call 1 comes with 0 bytes copied and
    // call 2 with 65536. Call 6 comes with all 307217, and even then the move must still be
    // cancelled.
    const struct {
        const char* label;
        int stopAtCall; // 0: never
        MoveResult expected;
    } cases[] = {
        { "before the first byte", 1, MoveResult::Cancelled },
        { "after the first chunk", 2, MoveResult::Cancelled },
        { "at the last chunk", 6, MoveResult::Cancelled },
        { "never", 0, MoveResult::Moved },
    };
    for (const bool named : { false, true }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(named ? "named" : "anonymous") + " temporary file, stopped " + c.label);
            const std::string source = local.write("big.raw", content);
            // Small chunks give several progress calls for a small file: 307217 bytes are four
            // chunks of 65536 and a last one of 45073.
            Faults faults({ .noAnonymousTemp = named, .copyChunk = 64 * 1024 });
            std::vector<uint64_t> told;
            const auto progress = [&](uint64_t copied, uint64_t size) {
                EXPECT_EQ(size, content.size());
                told.push_back(copied);
                // Returning true lets the copy go on. The count is at least 1 here, so a
                // stopAtCall of 0 never matches.
                return static_cast<int>(told.size()) != c.stopAtCall;
            };
            const std::string target = *other() / "big.raw";
            EXPECT_EQ(MoveNoReplace(source, target, progress), c.expected);
            if (c.expected == MoveResult::Moved) {
                // One call before the first byte and one after each chunk; the last reports the
                // exact size, not a multiple of the chunk.
                EXPECT_EQ(told, (std::vector<uint64_t> { 0, 65536, 131072, 196608, 262144, 307217 }));
                EXPECT_FALSE(exists(source));
                EXPECT_EQ(readFile(target), content);
                ::unlink(target.c_str());
            } else {
                // After the answer false there must be no further call.
                EXPECT_EQ(static_cast<int>(told.size()), c.stopAtCall);
                EXPECT_EQ(readFile(source), content);
            }
            // The case that moves has unlinked its target by now, so one check serves every case.
            EXPECT_TRUE(Entries(other()->path()).empty());
        }
    }
}

// Where the file system refuses RENAME_NOREPLACE, files go by link + unlink.
TEST_F(MoveTest, WithoutNoReplaceAFileIsLinkedAndUnlinked)
{
    Faults faults({ .refuseNoReplace = true });
    const std::string source = local.write("a.jpg", "a");
    ASSERT_EQ(MoveNoReplace(source, local / "b.jpg"), MoveResult::Moved);
    EXPECT_EQ(Entries(local.path()), std::vector<std::string> { "b.jpg" });

    local.write("c.jpg", "c");
    // The fallback must refuse an existing name as well; link() does so by itself, with no
    // separate check that another process could slip past.
    EXPECT_EQ(MoveNoReplace(local / "b.jpg", local / "c.jpg"), MoveResult::TargetExists);
    EXPECT_EQ(readFile(local / "b.jpg"), "a");
    EXPECT_EQ(readFile(local / "c.jpg"), "c");

    ASSERT_EQ(::mkdir((local / "folder").c_str(), 0755), 0);
    // A folder cannot be hard linked, so it has no fallback and the move fails, leaving the folder
    // under its old name.
    EXPECT_EQ(MoveNoReplace(local / "folder", local / "folder2"), MoveResult::Failed);
    EXPECT_EQ(Entries(local.path()), (std::vector<std::string> { "b.jpg", "c.jpg", "folder" }));

    // The source cannot be removed: the new name goes again.
    Faults stuck({ .refuseNoReplace = true, .failAt = MoveStep::RemoveSource });
    EXPECT_EQ(MoveNoReplace(local / "b.jpg", local / "d.jpg"), MoveResult::AccessDenied);
    EXPECT_EQ(Entries(local.path()), (std::vector<std::string> { "b.jpg", "c.jpg", "folder" }));
}

// A Shift-JIS name is not valid UTF-8; it must arrive byte for byte.
TEST_F(MoveTest, ANonUtf8NameMovesByteForByte)
{
    const std::string name = "\x95\x5C.jpg";
    const std::string renamed = "\x83\x5C\x83\x74\x83\x67.jpg";
    local.write(name, "sjis");
    ASSERT_EQ(MoveNoReplace(local / name, local / renamed), MoveResult::Moved);
    EXPECT_EQ(Entries(local.path()), std::vector<std::string> { renamed });
    // The half on one device has already been tested, so the test ends here as passed and is not
    // skipped.
    if (!other())
        return;
    // Goes back to the first name, so the copy between devices also has to write a name other than
    // the source's.
    ASSERT_EQ(MoveNoReplace(local / renamed, *other() / name), MoveResult::Moved);
    EXPECT_TRUE(Entries(local.path()).empty());
    EXPECT_EQ(Entries(other()->path()), std::vector<std::string> { name });
    EXPECT_EQ(readFile(*other() / name), "sjis");
}

} // namespace
