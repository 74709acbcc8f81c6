// The conversion and the undo with their journal and their progress: failed
// rows that are undone where they stand, undos that can be tried again, a
// stop between two files, the batch a killed program left behind, and the
// last batch opened again after a restart.
#include "core/Journal.h"
#include "core/JournalRestore.h"
#include "core/Marks.h"
#include "core/Undo.h"
#include "core/tests/CommandTest.h"
#include "platform/DurableFile.h"
#include "tests/support/Unprivileged.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using core::FailReason;
using core::FileTable;
using core::RowOutcome;
using coretest::Names;

const std::string Conversion(core::ConversionErrorMark);
const std::string UndoError(core::UndoErrorMark);

// Stops the command before file `stopAt` (never, by default) and records
// every report.
class ScriptedProgress : public core::Progress {
public:
    size_t stopAt = SIZE_MAX;
    std::vector<size_t> steps;
    size_t total = 0;
    int finishes = 0;
    std::function<void(size_t)> onStep;

    // Records the call and runs onStep before deciding, so a test can act between two files even
    // on the call that stops the command. With stopAt 2 the calls for 0 and 1 return true and the
    // call for 2 returns false, so two files are handled; SIZE_MAX lets the command run to its
    // end.
    bool step(size_t done, size_t all) override
    {
        steps.push_back(done);
        total = all;
        if (onStep)
            onStep(done);
        return done < stopAt;
    }
    void finish() override { ++finishes; }
};

// The recording hooks with a scripted progress.
class JournalHooks : public coretest::RecordingHooks {
public:
    ScriptedProgress scripted;
};

class JournalCommandTest : public coretest::CommandTest {
protected:
    // A folder apart from dir, so the journal file does not show up in filesIn and contentsIn. It
    // must be declared before journal, whose initializer reads its path.
    testsupport::TempDir journalDir;
    core::Journal journal { { journalDir.path() } };
    JournalHooks withJournal;
    coretest::Panel panel { "P", "1", "3" };

    // The commands with a journal in a folder of the test's own.
    core::ListContext list()
    {
        // Hides the base class's list, so the commands run here with the journal and the scripted
        // progress. The hooks object is passed twice because it fills two places in the context.
        return { table, state, withJournal, withJournal, dialogs, withJournal.scripted, journal };
    }

    void convert()
    {
        dialogs.answers = { true };
        core::Convert(list(), panel);
    }
    void undo()
    {
        dialogs.answers = { true };
        core::UndoAll(list());
    }
    std::optional<FailReason> reason(int r) const
    {
        const core::RowFailure* failure = table.failure(r);
        return failure ? std::optional(failure->reason) : std::nullopt;
    }
    // Reads through a new Journal object, so a test sees what was written to the folder and not
    // what the member journal remembers. It throws when no finished batch is there, because value
    // is called on an empty optional.
    core::JournalBatch lastBatch() { return core::Journal({ journalDir.path() }).lastFinished().value(); }
    static ino_t inode(const std::string& path)
    {
        struct stat st { };
        return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }
};

TEST_F(JournalCommandTest, FailedConversionIsUndoneWhereItStandsAndConvertsAgain)
{
    // In the third case zero digits show no number, so the three rows want P.jpg: the first takes
    // it and the others find it taken. In the first case the resident is on disk before the
    // conversion and blocks row 2 alone.
    const struct {
        const char* label;
        std::string fixed, digits;
        std::function<void(const testsupport::TempDir&)> before; // runs before the conversion
        Names afterConversion;
        std::vector<std::optional<FailReason>> reasons;
    } cases[] = {
        { "a name already taken", "P", "3", [](auto& d) { d.write("P002.jpg", "resident"); },
            { "P001.jpg", Conversion, "P003.jpg" }, { std::nullopt, FailReason::NameTaken, std::nullopt } },
        { "a separator in the fixed string", "sub/", "3", [](auto&) {},
            { Conversion, Conversion, Conversion },
            { FailReason::BadName, FailReason::BadName, FailReason::BadName } },
        { "numbers that wrap onto a name of the same run", "P", "0", [](auto&) {},
            { "P.jpg", Conversion, Conversion },
            { std::nullopt, FailReason::NameTaken, FailReason::NameTaken } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::TempDir folder(dir.path());
        c.before(folder);
        std::vector<std::string> paths;
        for (const char* name : { "a.jpg", "b.jpg", "c.jpg" })
            paths.push_back(folder.write(name, name));
        table = FileTable();
        core::LoadCommandLine(table, withJournal, withJournal.scripted, paths);
        // Taken after c.before, so the resident P002.jpg belongs to the state the undo must bring
        // back.
        const std::vector<std::string> untouched = contentsIn(folder.path());
        panel.fixed = c.fixed;
        panel.digits = c.digits;
        convert();
        EXPECT_EQ(column(FileTable::Result), c.afterConversion);
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(reason(r), c.reasons[size_t(r - 1)]) << "row " << r;

        undo();
        EXPECT_EQ(column(FileTable::Result), (Names { "", "", "" }));
        EXPECT_EQ(contentsIn(folder.path()), untouched);
        EXPECT_FALSE(table.isConverted());

        // The list is unconverted again: a good scheme converts it.
        panel.fixed = "Q";
        panel.digits = "3";
        convert();
        EXPECT_EQ(column(FileTable::Result), (Names { "Q001.jpg", "Q002.jpg", "Q003.jpg" }));
    }
}

TEST_F(JournalCommandTest, FailedUndoKeepsWhereTheFileIsAndIsTriedAgain)
{
    load({ "a.jpg", "b.jpg", "c.jpg" });
    convert();
    ASSERT_EQ(column(FileTable::Result), (Names { "P001.jpg", "P002.jpg", "P003.jpg" }));
    dir.write("b.jpg", "newcomer"); // the old name is taken meanwhile
    ::unlink((dir / "P003.jpg").c_str()); // and one file deleted

    // Row 2 cannot return while the newcomer holds b.jpg, and row 3 has no file to rename. Row 1,
    // handled last because an undo goes from the bottom up, still goes back: a failed row does not
    // end the undo.
    undo();
    EXPECT_EQ(column(FileTable::Result), (Names { "", UndoError, UndoError }));
    EXPECT_EQ(reason(2), FailReason::NameTaken);
    EXPECT_EQ(reason(3), FailReason::FileGone);
    // isConverted reads row 1, which is blank again although rows 2 and 3 are still marked. The
    // next undo must therefore do its work on a table that does not count as converted.
    EXPECT_TRUE(table.isEmpty() == false && !table.isConverted());

    ::unlink((dir / "b.jpg").c_str()); // the newcomer goes away
    undo();
    // The mark replaced the name P002.jpg in the cell, so the row is restored from the location
    // kept in its failure record.
    EXPECT_EQ(column(FileTable::Result), (Names { "", "", UndoError }));
    EXPECT_EQ(contentsIn(), (Names { "a.jpg: a.jpg", "b.jpg: b.jpg" }));
    EXPECT_EQ(reason(3), FailReason::FileGone);
}

TEST_F(JournalCommandTest, WhyARowFailedMovesWithTheRow)
{
    dir.write("P001.jpg", "resident");
    load({ "a.jpg", "b.jpg" });
    convert();
    ASSERT_EQ(column(FileTable::Result), (Names { Conversion, "P002.jpg" }));
    // The failure record must travel with the row's cells: a.jpg is now row 2, and a record left
    // at row 1 would describe the wrong file.
    table.moveRow(1, 2); // dragged by its handle
    EXPECT_EQ(reason(2), FailReason::NameTaken);
    EXPECT_EQ(reason(1), std::nullopt);
    const FileTable copy = table;
    EXPECT_EQ(copy.failure(2)->location, dir / "a.jpg");
    EXPECT_TRUE(copy.row(2) == table.row(2));
    undo();
    EXPECT_EQ(column(FileTable::Result), (Names { "", "" }));
    EXPECT_EQ(contentsIn(), (Names { "P001.jpg: resident", "a.jpg: a.jpg", "b.jpg: b.jpg" }));
}

TEST_F(JournalCommandTest, StopBetweenTwoFilesLeavesEveryRowTruthful)
{
    const Names names { "a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg" };
    const struct {
        const char* label;
        size_t stopAt;
        Names results;
    } cases[] = {
        { "before the first file", 0, { "", "", "", "", "" } },
        { "after two files", 2, { "P001.jpg", "P002.jpg", "", "", "" } },
        { "never", SIZE_MAX, { "P001.jpg", "P002.jpg", "P003.jpg", "P004.jpg", "P005.jpg" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::TempDir folder(dir.path());
        std::vector<std::string> paths;
        for (const std::string& name : names)
            paths.push_back(folder.write(name, name));
        table = FileTable();
        core::LoadCommandLine(table, withJournal, withJournal.scripted, paths);
        // The load was given the same progress object, so its reports are wiped before the
        // conversion is counted; stopAt is set after that, or the reset would clear it.
        withJournal.scripted = ScriptedProgress();
        withJournal.scripted.stopAt = c.stopAt;
        convert();
        EXPECT_EQ(column(FileTable::Result), c.results);
        EXPECT_EQ(withJournal.scripted.total, names.size());
        EXPECT_EQ(withJournal.scripted.finishes, 1);
        // One call comes before each file handled, plus the call that stops. A stop at 0 gives
        // min(0, 4) + 1 = 1 call, a stop at 2 gives the calls 0, 1 and 2, and a full run of five
        // files gives min(SIZE_MAX, 4) + 1 = 5, with no call after the last file.
        EXPECT_EQ(withJournal.scripted.steps.size(), std::min(c.stopAt, names.size() - 1) + 1);

        // The journal holds the done rows and the rows never reached.
        const core::JournalBatch batch = lastBatch();
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(batch.outcomes[i], c.results[i].empty() ? RowOutcome::NotReached : RowOutcome::Done)
                << i;

        withJournal.scripted = ScriptedProgress();
        undo();
        EXPECT_EQ(column(FileTable::Result), (Names(names.size(), "")));
        EXPECT_EQ(contentsIn(folder.path()),
            (Names { "a.jpg: a.jpg", "b.jpg: b.jpg", "c.jpg: c.jpg", "d.jpg: d.jpg", "e.jpg: e.jpg" }));
    }
}

// After a stop the button offers the rest with the plan's own numbers, in
// the same journal batch, so that one undo puts the whole batch back.
TEST_F(JournalCommandTest, AStoppedConversionIsFinishedAsOneBatch)
{
    load({ "a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg" });
    withJournal.scripted.stopAt = 2;
    convert();
    ASSERT_EQ(column(FileTable::Result), (Names { "P001.jpg", "P002.jpg", "", "", "" }));
    const uint64_t batchId = lastBatch().id;
    // New field texts do not change the rest of the plan.
    panel = coretest::Panel("Q", "7", "2");

    withJournal.scripted = ScriptedProgress();
    dialogs.asked.clear();
    // First a no: the question counts the rest as 5 - 2 = 3, and refusing it must end the command
    // before its first progress step.
    dialogs.answers = { false };
    core::Convert(list(), panel);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, "残り3件の変換を続けますか？");
    EXPECT_EQ(dialogs.asked[0].kind, "confirm");
    EXPECT_EQ(column(FileTable::Result), (Names { "P001.jpg", "P002.jpg", "", "", "" }));
    EXPECT_TRUE(withJournal.scripted.steps.empty());

    // While the rest runs, a crash would find the whole batch open.
    std::vector<core::JournalBatch> during;
    // Step 3 comes after row 3 was renamed and before row 4, so the journal file is read with the
    // rest under way. Step 2 would be too early, as the rest has not renamed anything by then.
    withJournal.scripted.onStep = [&](size_t done) {
        if (done == 3)
            during = core::ReadJournal(platform::ReadWholeFile(journalDir / core::Journal::FileName).value());
    };
    dialogs.answers = { true };
    core::Convert(list(), panel);
    EXPECT_EQ(
        column(FileTable::Result), (Names { "P001.jpg", "P002.jpg", "P003.jpg", "P004.jpg", "P005.jpg" }));
    EXPECT_EQ(contentsIn(),
        (Names {
            "P001.jpg: a.jpg", "P002.jpg: b.jpg", "P003.jpg: c.jpg", "P004.jpg: d.jpg", "P005.jpg: e.jpg" }));
    // The count goes on from the two files already done, so the rest reports 2, 3, 4 and not 0, 1,
    // 2.
    EXPECT_EQ(withJournal.scripted.steps, (std::vector<size_t> { 2, 3, 4 }));
    ASSERT_EQ(during.size(), 1u);
    EXPECT_EQ(during[0].id, batchId);
    EXPECT_TRUE(during[0].unfinished());
    EXPECT_EQ(during[0].plan.size(), 5u);

    const core::JournalBatch batch = lastBatch();
    EXPECT_EQ(batch.id, batchId);
    EXPECT_EQ(batch.outcomes, std::vector<RowOutcome>(5, RowOutcome::Done));
    EXPECT_EQ(
        core::ReadJournal(platform::ReadWholeFile(journalDir / core::Journal::FileName).value()).size(), 1u);

    // Finished: the button refuses as for any converted list; one undo puts all back.
    dialogs.asked.clear();
    core::Convert(list(), panel);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, "inform");
    undo();
    EXPECT_EQ(column(FileTable::Result), Names(5, ""));
    EXPECT_EQ(contentsIn(),
        (Names { "a.jpg: a.jpg", "b.jpg: b.jpg", "c.jpg: c.jpg", "d.jpg: d.jpg", "e.jpg: e.jpg" }));
}

// Once the table changed after the stop, the plan no longer fits it.
TEST_F(JournalCommandTest, AStoppedConversionIsNotFinishedAfterTheTableChanged)
{
    // The first change swaps the two rows not yet converted, so the planned names would go to the
    // wrong files. The second writes a result cell in a row already done. Row 1 keeps its new name
    // in both, so the list still counts as converted.
    const struct {
        const char* label;
        std::function<void(FileTable&)> change;
    } cases[] = {
        { "a row moved", [](FileTable& t) { t.moveRow(4, 3); } },
        { "a cell written", [](FileTable& t) { t.setCell(FileTable::Result, 2, "x"); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::TempDir folder(dir.path());
        std::vector<std::string> paths;
        for (const char* name : { "a.jpg", "b.jpg", "c.jpg", "d.jpg" })
            paths.push_back(folder.write(name, name));
        table = FileTable();
        core::LoadCommandLine(table, withJournal, withJournal.scripted, paths);
        withJournal.scripted = ScriptedProgress();
        withJournal.scripted.stopAt = 2;
        convert();
        c.change(table);
        dialogs.asked.clear();
        core::Convert(list(), panel);
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].text, "既に変換済みです。\n新しく変換対象を選択してください。");
    }
}

// Without a folder the journal can be written in, the question warns that a
// stop cannot be put back; run as an unprivileged user, for whom folders
// without write permission refuse.
TEST(UnwritableJournalTest, TheQuestionSaysAStopCannotBePutBack)
{
    const int outcome = testsupport::RunUnprivileged([] {
        testsupport::TempDir work("/tmp");
        testsupport::TempDir files(work.path()), locked(work.path()), open(work.path());
        ::mkdir((open / "file-is-read-only").c_str(), 0755);
        ::close(
            ::open((open / ("file-is-read-only/" + std::string(core::Journal::FileName))).c_str(), O_CREAT | O_WRONLY, 0444));
        ::chmod(locked.path().c_str(), 0555);
        // The third case has a writable folder holding a read-only journal file, so checking the
        // folder alone would miss it. In the second the missing folders would have to be made
        // inside a read-only one. In the fourth the first folder refuses but the next can be
        // created, and one usable folder is enough.
        const struct {
            const char* label;
            std::vector<std::string> folders;
            bool unwritable;
        } cases[] = {
            { "a read-only folder", { locked.path() }, true },
            { "a folder to make in a read-only one", { locked / "sub/deeper" }, true },
            { "a read-only journal file", { open / "file-is-read-only" }, true },
            { "the second folder can be made", { locked.path(), open / "state/Renumbra" }, false },
            { "a writable folder", { open.path() }, false },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.label);
            core::Journal journal(c.folders);
            EXPECT_EQ(journal.unwritable(), c.unwritable);

            core::FileTable table;
            core::ListState state;
            JournalHooks hooks;
            coretest::ScriptedDialogs dialogs;
            core::LoadCommandLine(table, hooks, hooks.scripted, { files.write("a.jpg", "a") });
            coretest::Panel panel("P", "1", "3");
            core::Convert({ table, state, hooks, hooks, dialogs, hooks.scripted, journal }, panel);
            ASSERT_EQ(dialogs.asked.size(), 1u);
            EXPECT_EQ(dialogs.asked[0].text,
                std::string("P001.jpg の様に変換します。\nよろしいですか？")
                    + (c.unwritable ? "\n（変換記録を書けないため、中断すると元に戻せません）" : ""));
        }
        // The base class stands for having no journal at all; it must not report itself as
        // unwritable, or commands run that way would show the warning.
        EXPECT_FALSE(core::BatchJournal().unwritable()) << "no journal is wanted";
    });
    if (outcome == 77)
        GTEST_SKIP() << "cannot act as an unprivileged user here";
    EXPECT_EQ(outcome, 0) << "see the child's failures above";
}

TEST_F(JournalCommandTest, StoppedUndoLeavesTheRowsNotReachedForTheNextOne)
{
    load({ "a.jpg", "b.jpg", "c.jpg", "d.jpg" });
    convert();
    withJournal.scripted.stopAt = 2; // the undo goes from the bottom up
    undo();
    // Rows 4 and 3 are restored before the stop, so rows 1 and 2 keep their new names.
    EXPECT_EQ(column(FileTable::Result), (Names { "P001.jpg", "P002.jpg", "", "" }));
    EXPECT_EQ(withJournal.scripted.finishes, 2);
    withJournal.scripted.stopAt = SIZE_MAX;
    undo();
    EXPECT_EQ(column(FileTable::Result), (Names { "", "", "", "" }));
    EXPECT_EQ(contentsIn(), (Names { "a.jpg: a.jpg", "b.jpg: b.jpg", "c.jpg: c.jpg", "d.jpg: d.jpg" }));
    // Each undo's outcome was appended to the batch.
    const core::JournalBatch batch = lastBatch();
    ASSERT_EQ(batch.undos.size(), 2u);
    // Each record lists the rows that undo handled: rows 4 and 3 in the first, rows 2 and 1 in the
    // second, and not the whole plan of four.
    EXPECT_EQ(batch.undos[0].size(), 2u);
    EXPECT_EQ(batch.undos[1].size(), 2u);
}

// A batch that ended in the middle: its plan is in the journal and only the
// first `renamed` rows were renamed, as a program killed there leaves it.
class UnfinishedBatchTest : public JournalCommandTest {
protected:
    // Writes the plan first and renames afterwards, then stops without recording an outcome, so
    // the batch stays open in the journal. Emptying the table last stands for the restart.
    void leaveHalfDone(const Names& names, size_t renamed)
    {
        load(names);
        std::vector<core::PlannedRename> plan;
        for (size_t i = 0; i < names.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "P%03zu.jpg", i + 1);
            const std::string from = dir / names[i];
            plan.push_back({ from, dir / name, { 0, 0 } });
            struct stat st { };
            ::lstat(from.c_str(), &st);
            // The device and inode numbers stay with a file through a rename on one file system,
            // so they are taken before the renames and still tell the planned file from a stranger
            // under its name.
            plan.back().id = { uint64_t(st.st_dev), uint64_t(st.st_ino) };
        }
        core::Journal killed({ journalDir.path() });
        killed.begin(plan);
        for (size_t i = 0; i < renamed; ++i)
            ASSERT_EQ(::rename(plan[i].from.c_str(), plan[i].to.c_str()), 0);
        table = FileTable();
    }
};

TEST_F(UnfinishedBatchTest, YesPutsBackOnlyTheSameFilesAndNoLeavesThemBe)
{
    // With yes, row 1 is renamed back from P001.jpg. Row 2's file is already at b.jpg, so it needs
    // nothing and the stranger at P002.jpg stays. Row 3's file is at neither of its names and
    // fails, leaving the newcomer alone. Row 4 was not reached. One rename remains, which is the
    // count in the question.
    const struct {
        const char* label;
        bool answer;
        Names disk; // name: content, afterwards
        Names results;
    } cases[] = {
        { "yes", true,
            { "P002.jpg: stranger", "a.jpg: a.jpg", "b.jpg: b.jpg", "c.jpg: newcomer", "d.jpg: d.jpg",
                "moved.jpg: c.jpg" },
            { "", "", UndoError, "" } },
        { "no", false,
            { "P001.jpg: a.jpg", "P002.jpg: stranger", "b.jpg: b.jpg", "c.jpg: newcomer", "d.jpg: d.jpg",
                "moved.jpg: c.jpg" },
            { "" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (const std::string& name : filesIn())
            ::unlink((dir / name).c_str());
        // Rows 1 to 3 were renamed; then row 2's new name went to another
        // file, row 3's file moved on and its old name was taken.
        leaveHalfDone({ "a.jpg", "b.jpg", "c.jpg", "d.jpg" }, 3);
        ASSERT_EQ(::rename((dir / "P002.jpg").c_str(), (dir / "b.jpg").c_str()), 0);
        dir.write("P002.jpg", "stranger");
        ASSERT_EQ(::rename((dir / "P003.jpg").c_str(), (dir / "moved.jpg").c_str()), 0);
        dir.write("c.jpg", "newcomer");

        dialogs.asked.clear();
        dialogs.answers = { c.answer };
        core::OfferToRestore(list(), journal);
        ASSERT_EQ(dialogs.asked.size(), 1u);
        // What a yes touches: the one file renamed, in the test's folder.
        EXPECT_EQ(dialogs.asked[0].text,
            "前回の変換が途中で終わっています。\n元のファイル名に戻しますか？\n（1件のファイル、先頭は "
                + dir.path() + "/）");
        EXPECT_EQ(contentsIn(), c.disk);
        EXPECT_EQ(column(FileTable::Result), c.results);
        if (c.answer) {
            EXPECT_EQ(column(FileTable::Path),
                (Names { dir / "a.jpg", dir / "b.jpg", dir / "c.jpg", dir / "d.jpg" }));
            EXPECT_EQ(reason(3), FailReason::FileGone);
        }

        dialogs.asked.clear();
        core::OfferToRestore(list(), journal);
        EXPECT_TRUE(dialogs.asked.empty()) << "the batch is dealt with";
    }
}

TEST_F(UnfinishedBatchTest, KilledInTheMiddleOfALargeConversionEveryNameComesBack)
{
    constexpr int Files = 20000;
    Names names;
    for (int i = 0; i < Files; ++i)
        names.push_back("IMG_" + std::to_string(100000 + i) + ".jpg");
    load(names);
    const std::string bystander = dir.write("notes.txt", "not listed");
    // Inode numbers taken before the conversion prove at the end that each name has its own file
    // back; comparing names alone would miss two files swapped.
    std::map<std::string, ino_t> inodes;
    for (const std::string& name : names)
        inodes[name] = inode(dir / name);

    // The pipe makes the kill land in mid-run: the child writes one byte at progress step 10000,
    // and the parent waits for that byte.
    int signal[2];
    ASSERT_EQ(::pipe(signal), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The program: converts, and says when it is half-way.
        ::close(signal[0]);
        withJournal.scripted.onStep = [&](size_t done) {
            if (done == Files / 2) [[maybe_unused]]
                const ssize_t n = ::write(signal[1], "!", 1);
        };
        // The child works on its own copy of the table but on the same files on disk. It ends with
        // _exit so that it does not return into the test runner or run the fixture's clean-up.
        convert();
        ::_exit(0);
    }
    ::close(signal[1]);
    char byte = 0;
    // Blocks until the child reports. The parent closed its own write end first, so a child that
    // ended early gives end of file here, and the check fails instead of waiting for ever.
    ASSERT_EQ(::read(signal[0], &byte, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(signal[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the conversion ended before it was killed";
    size_t renamed = 0;
    // rfind at position 0 is a prefix test that adds 1 for a match. The loaded names start with
    // IMG_ and the bystander with n, so just the new names count.
    for (const std::string& name : filesIn())
        renamed += name.rfind("P", 0) == 0;
    ASSERT_GT(renamed, 0u);
    ASSERT_LT(renamed, size_t(Files));

    // A fresh start of the program.
    table = FileTable();
    // The child's memory is gone, so the file it left in journalDir is the one source for the
    // plan; the parent's table still held the load and is emptied.
    core::Journal fresh({ journalDir.path() });
    dialogs.answers = { true };
    core::OfferToRestore(list(), fresh);

    Names expected = names;
    expected.push_back("notes.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesIn(), expected);
    for (const std::string& name : names)
        ASSERT_EQ(inode(dir / name), inodes[name]) << name;
    EXPECT_EQ(testsupport::readFile(bystander), "not listed");
    EXPECT_EQ(column(FileTable::Result), Names(Files, ""));
    EXPECT_EQ(table.rowCount(), Files + 1);
}

TEST_F(JournalCommandTest, LastBatchReopensAfterARestartAndIsUndone)
{
    // Makes row 2 fail, so the reopened batch has to bring back an error mark as well as new
    // names.
    dir.write("P002.jpg", "resident");
    load({ "a.jpg", "b.jpg", "c.jpg" });
    convert();
    const Names converted = column(FileTable::Result);
    ASSERT_EQ(converted, (Names { "P001.jpg", Conversion, "P003.jpg" }));

    // A restart: a new journal object, an empty table, then the menu item.
    table = FileTable();
    core::Journal restarted({ journalDir.path() });
    dialogs.asked.clear();
    core::OpenLastBatch(list(), restarted);
    EXPECT_TRUE(dialogs.asked.empty()) << "an empty table is replaced without a question";
    EXPECT_EQ(column(FileTable::Result), converted);
    EXPECT_EQ(column(FileTable::Name), (Names { "a.jpg", "b.jpg", "c.jpg" }));
    EXPECT_TRUE(table.isConverted());

    dialogs.answers = { true };
    // The undo goes through the member journal while the batch is reopened through restarted; both
    // work on the folder journalDir, so the second opening sees the undo.
    core::UndoAll(list());
    EXPECT_EQ(column(FileTable::Result), (Names { "", "", "" }));
    EXPECT_EQ(contentsIn(), (Names { "P002.jpg: resident", "a.jpg: a.jpg", "b.jpg: b.jpg", "c.jpg: c.jpg" }));

    // Opened again, the batch shows the files back at their old names.
    dialogs.answers = { true };
    core::OpenLastBatch(list(), restarted);
    EXPECT_EQ(dialogs.asked.back().text, "現在の選択ファイルをクリアしてもよろしいですか？");
    // Rows 1 and 3 were put back and show blank, while row 2 shows the conversion's failure again,
    // although the undo had cleared its mark.
    EXPECT_EQ(column(FileTable::Result), (Names { "", Conversion, "" }));
}

TEST_F(JournalCommandTest, ReopenRefusesWithoutABatchInDarkSideAndOnNo)
{
    load({ "a.jpg" });
    const struct {
        const char* label;
        bool batch, darkSide, answer;
        std::string told;
    } cases[] = {
        { "no batch yet", false, false, true, "開ける変換の記録がありません。" },
        { "DarkSide on", true, true, true, "ダークサイド中は開けません。" },
        { "No to clearing the table", true, false, false,
            "現在の選択ファイルをクリアしてもよろしいですか？" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The first case needs a journal without a batch, so the batch is made on entering the
        // second case and found again by the third. The undo puts a.jpg back and leaves the table
        // unconverted.
        if (c.batch && !core::Journal({ journalDir.path() }).lastFinished()) {
            convert();
            undo();
        }
        const core::FileTable before = table;
        withJournal.darkSide = c.darkSide;
        dialogs.asked.clear();
        dialogs.answers = { c.answer };
        core::OpenLastBatch(list(), journal);
        // One message in total: without a batch or with DarkSide on, the command refuses before it
        // asks about clearing the table.
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].text, c.told);
        EXPECT_TRUE(table.row(1) == before.row(1));
        withJournal.darkSide = false;
    }
}

} // namespace
