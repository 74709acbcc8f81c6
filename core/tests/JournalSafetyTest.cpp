// The journal against what fights it: every single-bit flip of a journal,
// a second running copy that sets the journal aside, a journal far over its
// limit, a FIFO in its place, a disk that comes back under another device
// number, and a folder swapped for a link while its files are renamed and
// put back.
#include "core/Journal.h"
#include "core/JournalRestore.h"
#include "core/Marks.h"
#include "core/Undo.h"
#include "core/tests/CommandTest.h"

#include "platform/Folder.h"

#include "bench/ProcessMemory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <malloc.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using core::FileTable;
using core::RowOutcome;
using coretest::Names;

// Asks whether to put back the original names, as the last conversion ended part-way. The number
// of files and the first folder follow it, and the note below, saying that part of the record was
// damaged, comes at the very end. That is why one is matched as a prefix and the other as a
// suffix.
const std::string Question = "前回の変換が途中で終わっています。\n元のファイル名に戻しますか？";
const std::string DamageNote = "\n（変換記録の一部が壊れていました）";

bool IsRestoreQuestion(const std::string& text)
{
    return text.compare(0, Question.size(), Question) == 0;
}
bool NotesDamage(const std::string& text)
{
    // The size check comes first because the subtraction below is unsigned and would wrap round on
    // a text shorter than the note.
    return text.size() >= DamageNote.size()
        && text.compare(text.size() - DamageNote.size(), DamageNote.size(), DamageNote) == 0;
}

// Runs `progress` steps through a callback, as a program's progress would.
class StepHook : public core::Progress {
public:
    // May be left empty. A test sets it to change the disk between two files of a running
    // conversion or restore, and clears it before the next piece of work.
    std::function<void(size_t)> onStep;
    bool step(size_t done, size_t) override
    {
        if (onStep)
            onStep(done);
        // The answer is true whatever the hook did, so a test can disturb the work but does not
        // ask for it to stop.
        return true;
    }
    void finish() override { }
};

void WriteFile(const std::string& path, const std::string& content)
{
    // The stream is a temporary, closed at the end of the statement, so the content can be read by
    // the next line of the test.
    std::ofstream(path, std::ios::binary) << content;
}

uint64_t FileSize(const std::string& path)
{
    struct stat st { };
    // A missing file gives 0, the same as an empty one, so a check for more than 0 also shows that
    // the file exists.
    return ::stat(path.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
}

// A folder for journals where flushing costs nothing when there is one.
std::string QuickFolder()
{
    struct stat st;
    return ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "";
}

class JournalSafetyTest : public coretest::CommandTest {
protected:
    // Kept apart from `dir`, so that the journal's own files do not turn up when a test lists the
    // files being renamed.
    testsupport::TempDir journalDir { QuickFolder() };
    StepHook steps;
    // Not owned: it points at a journal local to a test, which must outlive each list() call that
    // uses it.
    core::BatchJournal* journalled = nullptr;

    std::string journalPath() const { return journalDir / core::Journal::FileName; }
    // The commands with the journal `journalled` (none by default).
    core::ListContext list()
    {
        // Built afresh on each call, so it picks up the present value of `journalled`.
        return { table, state, hooks, hooks, dialogs, steps, journalled ? *journalled : noJournal };
    }

    // The plan as a conversion writes it: the files of `folder` read through
    // the folder opened, each renamed in it.
    static std::vector<core::PlannedRename> PlanOf(const std::string& folder, const Names& from, const Names& to)
    {
        // Call this while the files still have their old names: value() throws for a name that is
        // not in the folder. `to` needs at least as many names as `from`. The identities stay good
        // after a rename, which changes a file's name and not its inode.
        platform::Folder opened;
        EXPECT_TRUE(opened.open(folder));
        std::vector<core::PlannedRename> plan;
        for (size_t i = 0; i < from.size(); ++i)
            plan.push_back({ folder + "/" + from[i], folder + "/" + to[i], opened.entry(from[i]).value(),
                opened.identity() });
        return plan;
    }
    // A failed assertion leaves only this helper, not the test that called it; the test is still
    // marked as failed.
    static void Rename(const core::PlannedRename& row) { ASSERT_EQ(::rename(row.from.c_str(), row.to.c_str()), 0); }

    void writeJournal(const std::string& bytes) const
    {
        std::ofstream out(journalPath(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // A fresh start: asks about every unfinished batch, answering yes.
    void start()
    {
        // Local to this call, so whatever hold it takes on the journal ends with it, and a second
        // start() stands for another run of the program.
        core::Journal fresh({ journalDir.path() });
        dialogs.asked.clear();
        // More answers than the batches a test here leaves unfinished, so that running out of
        // answers does not look like a refusal.
        dialogs.answers = { true, true, true, true };
        // Emptied first, so that the rows a test finds afterwards were put there by the restore.
        table = FileTable();
        // The journal that is asked is `fresh`; the one inside list() is separate, and is
        // noJournal unless the test set `journalled`.
        core::OfferToRestore(list(), fresh);
    }
};

TEST_F(JournalSafetyTest, EveryBitFlipEitherAsksNothingOrPutsBackExactlyTheOriginalNames)
{
    // Each file holds its own old name. The content therefore tells which file it is, wherever a
    // rename has taken it.
    for (const char* name : { "a1", "a2", "b1" })
        dir.write(name, name);
    // Both plans are made before anything is renamed, since PlanOf looks the files up by their old
    // names.
    const auto a = PlanOf(dir.path(), { "a1", "a2" }, { "P1", "P2" });
    const auto b = PlanOf(dir.path(), { "b1" }, { "Q1" });
    const std::string planA = core::PlanRecord(10, a);
    const std::string stopA = core::CloseRecord(10, { RowOutcome::Done, RowOutcome::NotReached });
    // Repeats the whole plan under the same id, so batch 10 can be restored from this record
    // alone, even if its first plan is damaged.
    const std::string resumeA = core::ResumeRecord(10, a);
    const std::string batchB = core::PlanRecord(11, b) + core::CloseRecord(11, { RowOutcome::Done });
    // Batch B finished; batch A was cut short, once after its first rename,
    // once after its second, having been stopped and taken up again. A flip
    // may leave A alone only within the record that stands for it.
    const struct {
        const char* label;
        std::string journal;
        std::map<std::string, std::string> before; // where each file is (content: old name)
        // A half-open range, aTo not included. In the second journal it covers only resumeA, so a
        // flip in planA or stopA must still lead to A being put back.
        size_t aFrom, aTo; // the bytes of A's latest plan
    } journals[] = {
        { "cut short", planA + batchB, { { "a1", "P1" }, { "a2", "a2" }, { "b1", "Q1" } }, 0, planA.size() },
        { "taken up again", planA + stopA + batchB + resumeA, { { "a1", "P1" }, { "a2", "P2" }, { "b1", "Q1" } },
            planA.size() + stopA.size() + batchB.size(), planA.size() + stopA.size() + batchB.size() + resumeA.size() },
    };
    for (const auto& j : journals) {
        SCOPED_TRACE(j.label);
        // Puts each file where the batch left it, told by its content, since the round before may
        // have restored any of them. Without this, later rounds would start with nothing to put
        // back.
        const auto putBefore = [&] {
            for (const std::string& name : filesIn()) {
                const std::string content = testsupport::readFile(dir / name);
                if (j.before.at(content) != name) {
                    ASSERT_EQ(::rename((dir / name).c_str(), (dir / j.before.at(content)).c_str()), 0);
                }
            }
        };
        // One round more than there are bits: the last one flips nothing and checks the undamaged
        // journal.
        for (size_t bit = 0; bit <= j.journal.size() * 8; ++bit) {
            const bool flipped = bit < j.journal.size() * 8; // the last round reads the journal whole
            std::string bytes = j.journal;
            // Bit 19, for example, is in byte 19 / 8 = 2, at place 19 % 8 = 3, so that byte is
            // changed with the mask 8.
            if (flipped)
                bytes[bit / 8] = char(bytes[bit / 8] ^ (1 << (bit % 8)));
            SCOPED_TRACE(flipped ? "bit " + std::to_string(bit) : std::string("no flip"));
            putBefore();
            writeJournal(bytes);
            start();

            // Every file is at its own old name or where it was; a batch is
            // put back whole or not at all, and only after a question.
            std::map<std::string, size_t> moved, back;
            // Counted by the first letter of the content, which is the batch. `moved` counts the
            // files that had been renamed, `back` those now at their old names. In the first
            // journal a2 had not been renamed and is left out, so moved["a"] is 1 there and 2 in
            // the second.
            for (const std::string& name : filesIn()) {
                const std::string content = testsupport::readFile(dir / name);
                ASSERT_TRUE(name == content || name == j.before.at(content)) << name << " holds " << content;
                if (j.before.at(content) != content) {
                    ++moved[content.substr(0, 1)];
                    back[content.substr(0, 1)] += name == content;
                }
            }
            // No file was lost or overwritten on the way.
            ASSERT_EQ(filesIn().size(), 3u);
            for (const char* batch : { "a", "b" })
                ASSERT_TRUE(back[batch] == 0 || back[batch] == moved[batch]) << "batch " << batch << " in part";
            const bool aBack = back["a"] > 0, bBack = back["b"] > 0;
            // One question for each batch put back, and none for a batch left alone.
            ASSERT_EQ(dialogs.asked.size(), size_t(aBack) + size_t(bBack));
            // Damage to another record, such as B's plan or close, must not keep A from being
            // restored.
            if (!flipped || bit / 8 < j.aFrom || bit / 8 >= j.aTo) {
                EXPECT_TRUE(aBack);
            }
            // B is asked about only when its close was hit, and the question
            // says so.
            for (const auto& asked : dialogs.asked) {
                EXPECT_TRUE(IsRestoreQuestion(asked.text)) << asked.text;
                // The note is checked where the answer is certain: absent with no flip, present
                // when B's close was hit. When only A is asked about after a flip, either is
                // accepted.
                if (!flipped || bBack) {
                    EXPECT_EQ(NotesDamage(asked.text), flipped) << asked.text;
                }
            }
            if (!flipped) {
                // With its close intact, B counts as finished and its file stays at Q1.
                EXPECT_FALSE(bBack);
            }
        }
    }
}

TEST_F(JournalSafetyTest, ARecordThatFailsItsChecksumIsNotUsedAndTheQuestionSaysSo)
{
    dir.write("a1", "a1");
    const auto a = PlanOf(dir.path(), { "a1" }, { "P1" });
    Rename(a[0]);
    const struct {
        const char* label;
        // The cut forget record is for batch 10 itself: were it taken as whole, the batch would be
        // dropped and no question asked. None of these endings may hide the plan before them.
        std::string after; // what follows the unfinished plan
        bool note;
    } cases[] = {
        { "a whole journal", "", false },
        { "a record cut short after it", core::ForgetRecord(10).substr(0, 20), true },
        { "a later plan with a wrong checksum", [] {
             // The id and paths belong to no real batch, and one bit is changed near the end of
             // the record. The plan must be refused and the damage mentioned, with batch 10 still
             // offered.
             std::string damaged = core::PlanRecord(12, { { "/x/y", "/x/z", { 1, 2 }, {} } });
             damaged[damaged.size() - 3] ^= 1;
             return damaged;
         }(), true },
        { "bytes that are no record", std::string("RNJ2 close 10 1 1\nD"), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The case before put the file back to a1, so it is renamed again. The first case finds P1
        // already there, and a second rename would fail.
        if (!testsupport::exists(dir / "P1"))
            Rename(a[0]);
        writeJournal(core::PlanRecord(10, a) + c.after);
        start();
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_TRUE(IsRestoreQuestion(dialogs.asked[0].text));
        EXPECT_EQ(NotesDamage(dialogs.asked[0].text), c.note) << dialogs.asked[0].text;
        EXPECT_EQ(filesIn(), (Names { "a1" }));
    }
}

// A journal close to its limit, filled with one finished batch of long names.
std::string NearlyFullJournal(uint64_t bytes)
{
    // 4,005 bytes in all, so that few rows make a large journal.
    const std::string longName = "/far/" + std::string(4000, 'n');
    // Each row is reckoned as its two names and 88 bytes more, 2 * 4005 + 88 = 8098, so a request
    // for 8,098,000 bytes gives 1000 rows. The division rounds down.
    std::vector<core::PlannedRename> rows(size_t(bytes / (2 * longName.size() + 88)),
        core::PlannedRename { longName, longName, { 1, 1 }, {} });
    // Closed with every row done, so the filling itself never leads to a question.
    return core::PlanRecord(1, rows) + core::CloseRecord(1, std::vector<RowOutcome>(rows.size(), RowOutcome::Done));
}

TEST_F(JournalSafetyTest, ASecondCopySettingTheJournalAsideCarriesTheUnfinishedBatch)
{
    // Leaves about 4096 bytes below the limit, so that the plan of forty files written next takes
    // the journal over it.
    writeJournal(NearlyFullJournal(core::Journal::MaxBytes - 4096));
    Names names, targets;
    for (int i = 0; i < 40; ++i) {
        names.push_back("IMG_" + std::to_string(100 + i));
        targets.push_back("P" + std::to_string(100 + i));
        dir.write(names.back(), names.back());
    }
    // Taken before any rename, names and contents together, to compare with after the restore.
    const Names untouched = contentsIn();
    const auto plan = PlanOf(dir.path(), names, targets);
    // Made before the fork, so it stands for a copy that was already running when the first one
    // died.
    core::Journal second({ journalDir.path() }); // open all along
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    // The child renames 20 of the 40 files and kills itself. SIGKILL runs no destructors, so the
    // batch stays without a close. A failed rename ends in a plain exit instead, which the check
    // on the signal below turns into a failure.
    if (first == 0) {
        core::Journal journal({ journalDir.path() });
        journal.begin(plan);
        for (size_t i = 0; i < plan.size() / 2; ++i)
            if (::rename(plan[i].from.c_str(), plan[i].to.c_str()) != 0)
                ::_exit(1);
        ::raise(SIGKILL);
    }
    int status = 0;
    // Waiting also makes sure that the child is gone, and with it any hold it had on the journal,
    // before the second copy writes.
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the first copy did not get half-way";
    ASSERT_GT(FileSize(journalPath()), core::Journal::MaxBytes);

    // The second copy converts a few files of its own, twice: each begin()
    // past the limit sets the journal aside.
    testsupport::TempDir other(dir.path() + "/..");
    // This folder is beside `dir`, not in it, so its file does not show in contentsIn().
    other.write("x", "x");
    for (int round = 0; round < 2; ++round) {
        // The first round renames x to y, the second y back to x.
        const auto own = PlanOf(other.path(), { round ? "y" : "x" }, { round ? "x" : "y" });
        second.begin(own);
        Rename(own[0]);
        second.close({ RowOutcome::Done });
        // Fills the journal past the limit again, so the next begin() sets it aside once more
        // while a set-aside file already exists. The unfinished batch has to survive both times.
        // After the second round it is start() that meets the overfull journal.
        std::ofstream(journalPath(), std::ios::binary | std::ios::app) << NearlyFullJournal(core::Journal::MaxBytes);
    }
    EXPECT_TRUE(testsupport::exists(journalDir / core::Journal::SetAsideName));

    start();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    // The count is of the files that had been renamed, 40 / 2 = 20, not of the forty in the plan.
    EXPECT_EQ(dialogs.asked[0].text, Question + "\n（20件のファイル、先頭は " + dir.path() + "/）");
    EXPECT_EQ(contentsIn(), untouched);
    // Having been answered, the batch must not come back from either the journal or the set-aside
    // file.
    start();
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(JournalSafetyTest, AJournalOverItsLimitIsSetAsideAtTheStartAndTheSetAsideFileIsRead)
{
    dir.write("a1", "a1");
    const auto a = PlanOf(dir.path(), { "a1" }, { "P1" });
    Rename(a[0]);
    // The unfinished batch is in the set-aside file; the journal is over its limit.
    {
        std::ofstream aside(journalDir / core::Journal::SetAsideName, std::ios::binary);
        // The block closes the stream, so the plan is in the file before start() reads it.
        aside << core::PlanRecord(5, a);
    }
    writeJournal(NearlyFullJournal(core::Journal::MaxBytes + 4096));
    start();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(filesIn(), (Names { "a1" }));
    // What is left in the journal's place is small: the old content has been moved out of the way.
    EXPECT_LT(FileSize(journalPath()), uint64_t(4096));
    // The plan came from the set-aside file, and the answer to it must hold at the next start all
    // the same.
    start();
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(JournalSafetyTest, AJournalFarOverItsLimitIsReadInBoundedMemoryAndSetAsideAtTheStart)
{
    // An unfinished batch at the very start, then far more than the limit of
    // finished batches of 20,000 files each.
    dir.write("a1", "a1");
    const auto a = PlanOf(dir.path(), { "a1" }, { "P1" });
    Rename(a[0]);
    uint64_t written = 0;
    {
        std::vector<core::PlannedRename> rows;
        for (int i = 0; i < 20000; ++i) {
            const std::string name = "/home/someone/Pictures/2026/holiday/IMG_" + std::to_string(10000 + i);
            rows.push_back({ name + ".JPG", name + "-renamed.JPG", { 7, uint64_t(1000 + i) }, { 7, 5 } });
        }
        const std::vector<RowOutcome> done(rows.size(), RowOutcome::Done);
        std::ofstream out(journalPath(), std::ios::binary);
        out << core::PlanRecord(10, a);
        // Ids go on from 11, after the unfinished batch 10. Only the finished batches are counted,
        // so they come to at least three times the limit, and the reader has to keep batch 10 in
        // mind through all of them.
        for (uint64_t id = 11; written < 3 * core::Journal::MaxBytes; ++id) {
            const std::string batch = core::PlanRecord(id, rows) + core::CloseRecord(id, done);
            // Written batch by batch, so that the test does not hold the whole journal in memory
            // itself.
            out << batch;
            written += batch.size();
        }
    }
    ::malloc_trim(0);
    // Freed heap was handed back to the kernel just above, and now the peak is started afresh.
    // Otherwise memory used to build the journal could hide what the start needs, or be counted as
    // part of it.
    if (!bench::ResetPeak())
        GTEST_SKIP() << "the kernel does not let the peak resident size be started afresh";
    const double before = bench::StatusBytes("VmRSS");
    start();
    // VmHWM is the peak resident size and VmRSS the present one, so this is the most that memory
    // grew during the start, even if it was freed again.
    const double grew = bench::StatusBytes("VmHWM") - before;

    // The bound is 32 MiB, 33,554,432 bytes, for the whole start and not for the journal alone.
    EXPECT_LT(grew, 32.0 * (1 << 20)) << "a start read " << written << " bytes of journal";
    ASSERT_EQ(dialogs.asked.size(), 1u);
    // A journal that is only too long is not a damaged one.
    EXPECT_FALSE(NotesDamage(dialogs.asked[0].text));
    EXPECT_EQ(filesIn(), (Names { "a1" }));
    EXPECT_LT(FileSize(journalPath()), uint64_t(4096)) << "the journal was not set aside";
    EXPECT_GT(FileSize(journalDir / core::Journal::SetAsideName), 0u);
    start();
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(JournalSafetyTest, AFifoInTheJournalsPlaceNeverHoldsTheStartNorTheConversion)
{
    // Both names are taken, as a start may read either. Opening a FIFO in the ordinary way waits
    // for the other end, and nobody opens that here.
    for (const char* name : { core::Journal::FileName, core::Journal::SetAsideName })
        ASSERT_EQ(::mkfifo((journalDir / name).c_str(), 0600), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Done in a child, so that a hang costs only the child: the alarm ends it after ten seconds by
    // a signal, and WIFEXITED is then false. It leaves by _exit, which skips the exit handlers
    // copied from the test program.
    if (child == 0) {
        ::alarm(10);
        core::Journal journal({ journalDir.path() });
        // Neither an unfinished nor a finished batch may be found, and begin() and close() must
        // return although nothing can be written, leaving lastFile() empty.
        const bool none = !journal.takeUnfinished() && !journal.lastFinished();
        const bool unwritable = journal.unwritable();
        journal.begin({ { "/a", "/b", { 1, 2 }, {} } });
        journal.close({ RowOutcome::Done });
        ::_exit(none && unwritable && journal.lastFile().empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the journal hung on a FIFO (signal " << WTERMSIG(status) << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(JournalSafetyTest, AFolderReachedThroughALinkIsConvertedAndPutBackThroughIt)
{
    // Files loaded by a path whose folder is a link, as the user reached them.
    testsupport::TempDir real(dir.path());
    const std::string link = dir / "link";
    // The link lies in `dir` beside the real folder, and the files are loaded by paths that go
    // through it.
    ASSERT_EQ(::symlink(real.path().c_str(), link.c_str()), 0);
    Names paths;
    // b.jpg is loaded first on purpose: the numbers follow the order of loading, so it becomes
    // P1.jpg and not P2.jpg.
    for (const char* name : { "b.jpg", "a.jpg" }) {
        WriteFile(real / name, name);
        paths.push_back(link + "/" + name);
    }
    core::Journal journal({ journalDir.path() });
    // Makes list() hand this journal to Convert and UndoAll, in place of noJournal.
    journalled = &journal;
    core::LoadCommandLine(table, hooks, steps, paths);
    coretest::Panel panel { "P", "1", "1" };
    dialogs.answers = { true };
    core::Convert(list(), panel);
    // Looked at through the real folder, to show that the files behind the link were the ones
    // renamed.
    EXPECT_EQ(contentsIn(real.path()), (Names { "P1.jpg: b.jpg", "P2.jpg: a.jpg" }));
    EXPECT_EQ(column(FileTable::Result), (Names { "P1.jpg", "P2.jpg" }));
    dialogs.answers = { true };
    core::UndoAll(list());
    EXPECT_EQ(contentsIn(real.path()), (Names { "a.jpg: a.jpg", "b.jpg: b.jpg" }));
    EXPECT_EQ(column(FileTable::Result), (Names { "", "" }));
}

TEST_F(JournalSafetyTest, AFolderSwappedForALinkRedirectsNeitherTheConversionNorTheRestore)
{
    testsupport::TempDir parent(dir.path());
    const std::string photos = parent / "photos", real = parent / "photos.real", unrelated = parent / "other";
    ASSERT_EQ(::mkdir(photos.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(unrelated.c_str(), 0700), 0);
    Names names, paths;
    for (int i = 0; i < 20; ++i) {
        names.push_back("IMG_" + std::to_string(100 + i) + ".jpg");
        paths.push_back(photos + "/" + names.back());
        WriteFile(paths.back(), names.back());
        // The same names exist in the other folder, so a rename that went by the path after the
        // swap would succeed there and show. With an empty folder it would merely fail.
        WriteFile(unrelated + "/" + names.back(), "unrelated");
    }
    const Names others = contentsIn(unrelated);
    // After this the path `photos` leads to the unrelated folder, while the files being renamed
    // are in photos.real.
    const auto swap = [&] {
        ASSERT_EQ(::rename(photos.c_str(), real.c_str()), 0);
        ASSERT_EQ(::symlink(unrelated.c_str(), photos.c_str()), 0);
    };
    const auto swapBack = [&] {
        // The link has to go first: a folder cannot be renamed onto something that is not a
        // folder.
        ASSERT_EQ(::unlink(photos.c_str()), 0);
        ASSERT_EQ(::rename(real.c_str(), photos.c_str()), 0);
    };

    // The conversion: the folder is swapped after its fifth file.
    core::Journal journal({ journalDir.path() });
    journalled = &journal;
    core::LoadCommandLine(table, hooks, steps, paths);
    // Five files are done by then, so the other fifteen have to be renamed with the path already
    // leading elsewhere.
    steps.onStep = [&](size_t done) {
        if (done == 5)
            swap();
    };
    coretest::Panel panel { "P", "1", "3" };
    dialogs.answers = { true };
    core::Convert(list(), panel);
    steps.onStep = nullptr;
    EXPECT_EQ(contentsIn(unrelated), others);
    // All twenty are still in the real folder, and the loop below finds the new prefix on each, so
    // the files after the swap were converted too and not just skipped.
    EXPECT_EQ(filesIn(real).size(), names.size());
    for (const std::string& name : filesIn(real))
        EXPECT_EQ(name.substr(0, 1), "P") << name;
    // The renames that follow go by path, so `photos` must be the real folder again.
    swapBack();

    // The restore of a batch cut short: the folder is swapped while it works.
    for (size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(::rename((photos + "/" + table.cell(FileTable::Result, int(i) + 1)).c_str(), paths[i].c_str()), 0);
    // New names are the old ones with a Q in front, such as QIMG_100.jpg for IMG_100.jpg.
    const auto plan = PlanOf(photos, names, [&] {
        Names targets;
        for (const std::string& name : names)
            targets.push_back("Q" + name);
        return targets;
    }());
    {
        // The journal goes out of scope with no close(), which leaves the batch unfinished as a
        // killed program would. The block has to end before start(), since a batch still held by a
        // running program is not offered.
        core::Journal killed({ journalDir.path() });
        killed.begin(plan);
        // All twenty are renamed, so the restore has enough to do for the swap to fall in the
        // middle of it.
        for (const auto& row : plan)
            Rename(row);
    }
    steps.onStep = [&](size_t done) {
        if (done == 5)
            swap();
    };
    start();
    steps.onStep = nullptr;
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(contentsIn(unrelated), others);
    EXPECT_EQ(filesIn(real), [&] {
        Names sorted = names;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }());
    // start() emptied the table, so these rows come from the restore: one for each file, with no
    // new name.
    EXPECT_EQ(column(FileTable::Result), Names(names.size(), ""));
    swapBack();
}

// A disk image attached as a loop device, mounted, and attached again under
// another device number, as a removable disk comes back after a reboot.
class LoopDisk {
public:
    // Each step needs the one before, and the chain stops at the first that fails. The disk is
    // then not ready and the test is skipped, as it is for a user who may not mount.
    explicit LoopDisk(const std::string& folder)
        : m_image(folder + "/disk.img")
        , m_spare(folder + "/spare.img")
        , m_mount(folder + "/mnt")
    {
        m_ready = ::mkdir(m_mount.c_str(), 0700) == 0
            && Run("truncate -s 16M '" + m_image + "' '" + m_spare + "' && mkfs.ext4 -q -F '" + m_image + "'")
            && attach() && Run("mount '" + m_device + "' '" + m_mount + "'");
    }
    // Undoes whatever was reached, ignoring failures, since the constructor may have stopped
    // part-way. Unmounting comes before detaching, and both happen before the fixture removes the
    // folder that holds the image.
    ~LoopDisk()
    {
        Run("umount '" + m_mount + "' 2>/dev/null");
        for (const std::string& device : { m_device, m_spareDevice })
            if (!device.empty())
                Run("losetup -d '" + device + "' 2>/dev/null");
    }
    bool ready() const { return m_ready; }
    const std::string& mount() const { return m_mount; }

    // Unmounts, detaches, and attaches again with the old loop device taken.
    bool comeBack()
    {
        if (!Run("umount '" + m_mount + "'") || !Run("losetup -d '" + m_device + "'"))
            return false;
        const std::string old = m_device;
        // The spare image is attached first and takes the free device, normally the one just given
        // up. The real image then has to get another.
        m_spareDevice = Attach(m_spare);
        m_device = Attach(m_image);
        // Checks that the device did change, since another process may have altered which ones
        // were free.
        return !m_device.empty() && m_device != old && Run("mount '" + m_device + "' '" + m_mount + "'");
    }

private:
    // Paths are put between single quotes in these commands, so they must not contain one.
    static bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }
    static std::string Attach(const std::string& image)
    {
        // With -f losetup picks a free device, and with --show it prints its name, which is the
        // only way to learn which one it was.
        FILE* out = ::popen(("losetup -f --show '" + image + "' 2>/dev/null").c_str(), "r");
        if (!out)
            return std::string();
        char line[256] = {};
        const bool got = std::fgets(line, sizeof line, out) != nullptr;
        ::pclose(out);
        std::string device = got ? line : "";
        // The newline has to go, as the name is put inside quotes in later commands.
        while (!device.empty() && device.back() == '\n')
            device.pop_back();
        return device;
    }
    bool attach()
    {
        m_device = Attach(m_image);
        return !m_device.empty();
    }
    std::string m_image, m_spare, m_mount, m_device, m_spareDevice;
    bool m_ready = false;
};

TEST_F(JournalSafetyTest, ARestoreAfterTheDiskComesBackUnderAnotherDeviceNumber)
{
    LoopDisk disk(dir.path());
    if (!disk.ready())
        GTEST_SKIP() << "no loop device can be made and mounted here (needs root, losetup and mount)";
    const std::string photos = disk.mount() + "/photos";
    ASSERT_EQ(::mkdir(photos.c_str(), 0700), 0);
    Names names, targets;
    for (int i = 0; i < 200; ++i) {
        names.push_back("IMG_" + std::to_string(1000 + i) + ".jpg");
        targets.push_back("P" + std::to_string(1000 + i) + ".jpg");
        WriteFile(photos + "/" + names.back(), names.back());
    }
    const auto plan = PlanOf(photos, names, targets);
    {
        // The block also ends the journal before the disk is unmounted, leaving the batch with no
        // close record.
        core::Journal killed({ journalDir.path() });
        killed.begin(plan);
        // 100 of the 200 files are renamed, so the restore meets both kinds.
        for (size_t i = 0; i < plan.size() / 2; ++i)
            Rename(plan[i]);
    }
    ::sync();
    ASSERT_TRUE(disk.comeBack()) << "the disk could not be attached again under another number";
    struct stat st { };
    ASSERT_EQ(::stat(photos.c_str(), &st), 0);
    // Makes sure the number in the plan is really out of date; otherwise the restore would prove
    // nothing about a changed device.
    ASSERT_NE(uint64_t(st.st_dev), plan[0].folder.device);

    start();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    Names sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(filesIn(photos), sorted);
    // All 200 files are listed, including the 100 that had not been renamed.
    EXPECT_EQ(column(FileTable::Result), Names(names.size(), ""));
}

} // namespace
