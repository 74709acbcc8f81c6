// The DarkSide key table against the move itself: every byte the table
// hands on moves the current row's file (and goes to the next row), every
// other byte does nothing at all.
#include "shell/DarkSideKeys.h"

#include "core/tests/CommandTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using core::FileTable;
using shell::DarkSideKey;

// Feeds all 256 byte values to MoveByKey and compares what happens with what DarkSideKeyOf says of
// the same byte, so the key table and the move cannot drift apart. The fixture adds nothing to
// CommandTest, whose table, hooks, dir and list() the loop uses. Each byte starts from a freshly
// loaded list of the same two files.
class DarkSideKeysTest : public coretest::CommandTest { };

TEST_F(DarkSideKeysTest, TheTableNamesExactlyTheKeysThatMove)
{
    coretest::Directories to;
    for (int digit = 1; digit <= core::DestinationKeys; ++digit) {
        to.dirs[size_t(digit)] = dir / ("to" + std::to_string(digit));
        std::filesystem::create_directory(to.dirs[size_t(digit)]);
    }
    hooks.darkSide = true;
    const std::vector<std::string> files { dir.write("a.jpg"), dir.write("b.jpg") };
    int moving = 0;
    for (int byte = 0; byte < 256; ++byte) {
        // Where char is signed, bytes from 128 up become negative here, and IsDarkSideKey and
        // DarkSideKeyOf have to cope with those too.
        const char key = static_cast<char>(byte);
        SCOPED_TRACE(byte);
        table = FileTable();
        core::LoadCommandLine(table, hooks, noProgress, files);
        const DarkSideKey meaning = shell::DarkSideKeyOf(key);
        EXPECT_EQ(shell::IsDarkSideKey(key), meaning.action != DarkSideKey::Action::None);

        core::MoveByKey(list(), to, key);
        EXPECT_EQ(table.currentRow(), meaning.action == DarkSideKey::Action::None ? 1 : 2);
        if (meaning.action == DarkSideKey::Action::MoveTo) {
            ++moving;
            EXPECT_EQ(meaning.digit, key - '0');
            const std::string moved = to.dirs[size_t(meaning.digit)] + "/a.jpg";
            EXPECT_TRUE(testsupport::exists(moved));
            // The next byte loads the same two paths again, so a.jpg has to be back in its place
            // by then.
            std::filesystem::rename(moved, files[0]);
        }
        ASSERT_TRUE(testsupport::exists(files[0]));
    }
    EXPECT_EQ(moving, core::DestinationKeys);
    EXPECT_EQ(shell::DarkSideKeyOf('-'), (DarkSideKey { DarkSideKey::Action::PutBack, 0 }));
}

} // namespace
