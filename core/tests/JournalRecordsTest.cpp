// The journal's records and its file: bytes kept as bytes, a record cut
// short at any point never read as a plan, folders to fall back on, and a
// journal that stays bounded.
#include "core/JournalRecords.h"
#include "core/Journal.h"

#include "platform/DurableFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using core::JournalBatch;
using core::PlannedRename;
using core::RowOutcome;

// Names a journal must carry unchanged: a newline, bytes that are not
// UTF-8 (Shift-JIS 表 ends in "\"), a space and a record header inside a name.
const std::vector<PlannedRename> AwkwardPlan {
    { "/in/a\nb.jpg", "/in/P001.jpg", { 1, 2 } },
    { std::string("/in/\x95\x5c.txt"), std::string("/in/P002.txt"), { 1, 3 } },
    { "/in/x y\nRNJ1 plan 9 1\n.jpg", "", { 1, 4 } },
    { "", "", {} },
};

// Three batches, in the order the tests index them: 7 is closed and then undone in part, 8 is
// planned and forgotten, 9 has only its plan and so counts as unfinished. The bytes are the same
// on each call, which lets a test compare against a second call.
std::string Journal()
{
    return core::PlanRecord(7, AwkwardPlan)
        + core::CloseRecord(
            7, { RowOutcome::Done, RowOutcome::Failed, RowOutcome::NotReached, RowOutcome::Failed })
        + core::UndoRecord(7, { { "/in/a\nb.jpg", RowOutcome::Done } })
        + core::PlanRecord(8, { AwkwardPlan[0] }) + core::ForgetRecord(8)
        + core::PlanRecord(9, { AwkwardPlan[1] });
}

TEST(JournalRecords, EveryBatchReadsBackAsWritten)
{
    const std::vector<JournalBatch> batches = core::ReadJournal(Journal());
    // Asserted rather than expected, because the lines below index the batches and would read past
    // the end if one were missing.
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].id, 7u);
    ASSERT_EQ(batches[0].plan.size(), AwkwardPlan.size());
    for (size_t i = 0; i < AwkwardPlan.size(); ++i) {
        EXPECT_EQ(batches[0].plan[i].from, AwkwardPlan[i].from);
        EXPECT_EQ(batches[0].plan[i].to, AwkwardPlan[i].to);
        EXPECT_EQ(batches[0].plan[i].id, AwkwardPlan[i].id);
    }
    EXPECT_TRUE(batches[0].closed);
    // A row that was not reached does not make the batch unfinished: its close record is what
    // counts, as the check on unfinished() below shows.
    EXPECT_EQ(batches[0].outcomes[2], RowOutcome::NotReached);
    ASSERT_EQ(batches[0].undos.size(), 1u);
    // The outer index is the undo record, the inner one the row within it, so a batch can carry
    // several undos.
    EXPECT_EQ(batches[0].undos[0][0].path, "/in/a\nb.jpg");
    EXPECT_FALSE(batches[0].unfinished());
    EXPECT_TRUE(batches[1].forgotten);
    EXPECT_FALSE(batches[1].unfinished());
    EXPECT_TRUE(batches[2].unfinished());
    // Written again, the batches read the same.
    std::string again;
    for (const JournalBatch& batch : batches)
        again += core::BatchRecords(batch);
    // Byte equality holds only because Journal() keeps the records of one batch together and in
    // the order plan, close, undo. Interleaved batches would read back the same but be written in
    // another order.
    EXPECT_EQ(again, Journal());
}

TEST(JournalRecords, ACutAnywhereNeverGivesAHalfPlan)
{
    const std::string whole = Journal();
    // Starts at 0, an empty journal, and stops one byte short of the whole, which the test above
    // reads.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        const std::vector<JournalBatch> batches = core::ReadJournal(std::string_view(whole).substr(0, cut));
        // A cut may take batches away but must not add one. The third awkward name holds a line
        // that looks like a plan header for batch 9, so a reader that searched for headers inside
        // a broken record could find a batch that was not written.
        ASSERT_LE(batches.size(), 3u) << cut;
        for (const JournalBatch& batch : batches) {
            // A plan is there whole or not at all.
            const size_t expected = batch.id == 7 ? AwkwardPlan.size() : 1;
            ASSERT_EQ(batch.plan.size(), expected) << "cut at " << cut;
            // A cut inside the close record must leave the batch open. If it counts as closed,
            // there is one outcome for each row, four for batch 7, so code that walks both lists
            // by the same index stays in range.
            if (batch.closed) {
                ASSERT_EQ(batch.outcomes.size(), batch.plan.size()) << cut;
            }
        }
    }
}

// A journal in folders of its own, with the state folder isolated.
class JournalFileTest : public testsupport::TempDirTest {
protected:
    testsupport::TempDir state;
    // Points the fallback folder at a temporary one, so that a journal that falls back does not
    // land in the state folder of whoever runs the tests.
    void SetUp() override { setenv("XDG_STATE_HOME", state.path().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_STATE_HOME"); }

    std::string journalIn(const std::string& folder) { return folder + "/" + core::Journal::FileName; }
};

TEST_F(JournalFileTest, FoldersAreBesideTheSettingsThenTheStateFolder)
{
    // A relative XDG_STATE_HOME has to be treated like an unset one, which is what the XDG base
    // directory rules ask for; otherwise the journal's place would depend on the working
    // directory.
    const struct {
        const char* label;
        const char* stateHome; // nullptr: unset
        std::string second;
    } cases[] = {
        { "state home set", "/s/state", "/s/state/Renumbra" },
        { "state home unset", nullptr, std::string(std::getenv("HOME")) + "/.local/state/Renumbra" },
        { "state home relative (ignored)", "rel",
            std::string(std::getenv("HOME")) + "/.local/state/Renumbra" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.stateHome)
            setenv("XDG_STATE_HOME", c.stateHome, 1);
        else
            unsetenv("XDG_STATE_HOME");
        // The order is part of the result: the folder of the settings file comes first, and the
        // state folder is second.
        EXPECT_EQ(core::JournalFolders("/opt/app/Renumbra.ini"),
            (std::vector<std::string> { "/opt/app", c.second }));
    }
}

TEST_F(JournalFileTest, WritesWhereItCanAndNeverStopsTheWork)
{
    // A settings folder below a plain file can never be made or written.
    const std::string blocked = dir.write("plain") + "/settings";
    // The folder under `state` does not exist before the second case, so that case also shows that
    // the journal makes it. In the last case both folders lie below plain files, where no folder
    // can be made.
    const struct {
        const char* label;
        std::vector<std::string> folders;
        std::string written; // empty: nowhere
    } cases[] = {
        { "beside the settings", { dir.path(), state / "Renumbra" }, journalIn(dir.path()) },
        { "state folder, made when missing", { blocked, state / "Renumbra" }, journalIn(state / "Renumbra") },
        { "nowhere", { blocked, dir.write("plain2") + "/state" }, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new journal for each case, so lastFile() cannot still hold the path of the case
        // before.
        core::Journal journal(c.folders);
        journal.begin({ AwkwardPlan[0] });
        journal.close({ RowOutcome::Done });
        EXPECT_EQ(journal.lastFile(), c.written);
        const std::optional<JournalBatch> last = journal.lastFinished();
        // With nowhere to write, begin() and close() still return and there is simply no finished
        // batch to read back.
        EXPECT_EQ(last.has_value(), !c.written.empty());
        ::unlink(c.written.c_str());
    }
}

TEST_F(JournalFileTest, AnotherProgramsBatchInProgressIsNeverOffered)
{
    // Two journals in one process stand for two running programs, so the hold that begin() takes
    // must also keep out another object of the same process.
    core::Journal working({ dir.path() });
    working.begin({ AwkwardPlan[0] }); // and not closed yet: it holds the journal
    core::Journal starting({ dir.path() });
    EXPECT_FALSE(starting.takeUnfinished());

    working.close({ RowOutcome::Done });
    EXPECT_FALSE(starting.takeUnfinished()) << "a closed batch is not unfinished";

    // A program that ended mid-batch holds nothing any more.
    platform::AppendFile file;
    // Writes a plan with no close record and lets go of the file, which is the state a killed
    // program leaves behind.
    ASSERT_TRUE(file.open(journalIn(dir.path())));
    ASSERT_TRUE(file.append(core::PlanRecord(5, { AwkwardPlan[1] }), true));
    file.close();
    const std::optional<JournalBatch> unfinished = starting.takeUnfinished();
    // Asserted, since the next line reads through the optional.
    ASSERT_TRUE(unfinished);
    EXPECT_EQ(unfinished->id, 5u);
    starting.forget(5);
    EXPECT_FALSE(starting.takeUnfinished()) << "a forgotten batch is not asked about again";
}

TEST_F(JournalFileTest, ARecordLeftHalfWrittenCostsOnlyItself)
{
    const std::string whole = core::PlanRecord(1, AwkwardPlan);
    // The cuts fall just after the start of the header, in the middle of the record, and one byte
    // before its end. The file is removed after each round, so the count of one batch below starts
    // from nothing.
    for (const size_t cut : { size_t(5), whole.size() / 2, whole.size() - 1 }) {
        SCOPED_TRACE(cut);
        // A program killed while writing its plan, then the next batch.
        platform::AppendFile killed;
        ASSERT_TRUE(killed.open(journalIn(dir.path())));
        ASSERT_TRUE(killed.append(std::string_view(whole).substr(0, cut), false));
        killed.close();
        core::Journal journal({ dir.path() });
        journal.begin({ AwkwardPlan[0] });
        journal.close({ RowOutcome::Done });
        const std::vector<JournalBatch> batches
            = core::ReadJournal(*platform::ReadWholeFile(journalIn(dir.path())));
        // The broken plan gives no batch, and the plan written after it is not swallowed as the
        // rest of the broken one's names.
        ASSERT_EQ(batches.size(), 1u);
        EXPECT_TRUE(batches[0].closed);
        EXPECT_EQ(batches[0].plan[0].from, AwkwardPlan[0].from);
        ::unlink(journalIn(dir.path()).c_str());
    }
}

TEST_F(JournalFileTest, AStartKeepsOnlyTheLastFewBatches)
{
    core::Journal journal({ dir.path() });
    // Three times what is kept, so that a start has to drop batches.
    const size_t batches = core::Journal::KeepBatches * 3;
    for (size_t i = 0; i < batches; ++i) {
        journal.begin({ { "/in/" + std::to_string(i), "/in/P" + std::to_string(i), { 1, i + 1 } } });
        journal.close({ RowOutcome::Done });
    }
    // Closing a batch trims nothing; the file still holds each of them until a start.
    ASSERT_EQ(core::ReadJournal(*platform::ReadWholeFile(journalIn(dir.path()))).size(), batches);
    // This is the call that trims. It returns nothing here, since each batch was closed.
    EXPECT_FALSE(journal.takeUnfinished());
    const std::vector<JournalBatch> kept = core::ReadJournal(*platform::ReadWholeFile(journalIn(dir.path())));
    ASSERT_EQ(kept.size(), core::Journal::KeepBatches);
    // The newest batches are the ones kept, still in the order they were written.
    EXPECT_EQ(kept.back().plan[0].from, "/in/" + std::to_string(batches - 1));
    // The same journal object must find the last batch after its file was trimmed.
    EXPECT_EQ(journal.lastFinished()->plan[0].from, "/in/" + std::to_string(batches - 1));
}

} // namespace
