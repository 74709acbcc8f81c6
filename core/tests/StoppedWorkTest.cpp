/*
 * Checks what a load and a move to another device leave behind when the progress answers stop.
 * StoppingProgress records the steps and gives that answer at a chosen one, and stoppable() hands
 * it to the commands together with the recording hooks. A test sets stopAt before the command and
 * afterwards compares the table, the folders and the recorded steps.
 */
#include "core/DarkSideMove.h"
#include "core/Loading.h"
#include "core/Marks.h"
#include "core/tests/CommandTest.h"

#include <gtest/gtest.h>

namespace {

using core::FileTable;
using coretest::Names;

// A progress that answers "stop" at its n-th step (never when n is 0) and
// records every step.
class StoppingProgress : public core::Progress {
public:
    size_t stopAt = 0;
    std::vector<std::pair<size_t, size_t>> steps;
    int finishes = 0;

    bool step(size_t done, size_t total) override
    {
        // Recorded before the comparison, so the size is the number of this step: with stopAt 3
        // the third call returns false. The size is at least 1 here, so a stopAt of 0 never
        // matches.
        steps.emplace_back(done, total);
        return steps.size() != stopAt;
    }
    void finish() override { ++finishes; }
};

class StoppingHooks : public coretest::RecordingHooks {
public:
    StoppingProgress stopper;
};

class StoppedWorkTest : public coretest::CommandTest {
protected:
    StoppingHooks stopping;
    core::ListContext stoppable()
    {
        return { table, state, stopping, stopping, dialogs, stopping.stopper, noJournal };
    }
};

TEST_F(StoppedWorkTest, AStoppedLoadKeepsTheRowsEnteredSoFar)
{
    const struct {
        const char* label;
        size_t stopAt;
        Names names;
        bool empty;
    } cases[] = {
        { "before the first file", 1, {}, true },
        { "before the third file", 3, { "a.jpg", "b.jpg" }, false },
        { "never", 0, { "a.jpg", "b.jpg", "c.jpg", "d.jpg" }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        table = FileTable();
        // This earlier row must be gone in every case, even when the load stops at its first step.
        load({ "old.jpg" });
        // A new progress drops the steps and the finish count of the case before.
        stopping.stopper = StoppingProgress {};
        stopping.stopper.stopAt = c.stopAt;
        core::LoadDroppedPaths(stoppable(), { dir / "a.jpg", dir / "b.jpg", dir / "c.jpg", dir / "d.jpg" });
        EXPECT_EQ(table.isEmpty(), c.empty);
        // An empty table still has row 0 and one blank row, so it is checked by its row count.
        if (c.empty)
            EXPECT_EQ(table.rowCount(), 2);
        else
            EXPECT_EQ(column(FileTable::Name), c.names);
        EXPECT_TRUE(table.cell(FileTable::Result, 1).empty());
        // The first step reports 0 of 4, before a file is entered; the third therefore comes when
        // two rows are in.
        EXPECT_EQ(stopping.stopper.steps.front(), (std::pair<size_t, size_t> { 0, 4 }));
        EXPECT_EQ(stopping.stopper.finishes, 1);
        EXPECT_EQ(stopping.countPanel, std::to_string(c.names.size()) + "ﾌｧｲﾙ");
    }
}

// Stopping the copy of a DarkSide move to another device changes nothing:
// the file stays whole at its place, nothing is left at the destination,
// and the row and the selection stay as they were.
TEST_F(StoppedWorkTest, AStoppedMoveToAnotherDeviceLeavesTheFileAndTheRow)
{
    // The stop has to fall in a copy between devices, so without a second device there is nothing
    // to test.
    if (!coretest::OnAnotherDevice(dir.path(), testsupport::AnotherDisk()))
        GTEST_SKIP() << testsupport::AnotherDisk() << " is not another device here";
    testsupport::TempDir far(testsupport::AnotherDisk());
    coretest::Directories destinations;
    // The index is the digit of the key: '3' reads dirs[3].
    destinations.dirs[3] = far.path() + testsupport::Separator;
    load({ "a.raw", "b.raw" });
    stopping.darkSide = true;
    stopping.stopper.stopAt = 1;
    core::MoveByKey(stoppable(), destinations, '3');

    EXPECT_EQ(column(FileTable::Result), (Names { "", "" }));
    EXPECT_EQ(table.currentRow(), 1);
    EXPECT_EQ(stopping.rowSelections, 0);
    EXPECT_EQ(contentsIn(), (Names { "a.raw: a.raw", "b.raw: b.raw" }));
    EXPECT_EQ(filesIn(far.path()), Names {});
    EXPECT_EQ(stopping.stopper.finishes, 1);

    // Not stopped, the same key moves it.
    stopping.stopper = StoppingProgress {};
    core::MoveByKey(stoppable(), destinations, '3');
    EXPECT_EQ(column(FileTable::Result), (Names { far / "a.raw", "" }));
    EXPECT_EQ(contentsIn(far.path()), (Names { "a.raw: a.raw" }));
    EXPECT_EQ(table.currentRow(), 2);
}

} // namespace
