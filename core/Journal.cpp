#include "core/Journal.h"

#include "core/JournalSummary.h"
#include "core/JournalV1.h"
#include "core/PathParts.h"

#include "platform/FileDescriptor.h"
#include "platform/FileIo.h"
#include "platform/Places.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace core {

namespace {

    uint64_t NewBatchId(uint64_t last)
    {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const auto id
            = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
        return std::max(id, last + 1);
    }

    std::string PathIn(const std::string& folder, const char* name)
    {
        return folder + SeparatorOf(HostSyntax) + name;
    }

    std::string JournalIn(const std::string& folder)
    {
        return PathIn(folder, Journal::FileName);
    }

    bool IsSetAside(const std::string& path)
    {
        const size_t n = std::strlen(Journal::SetAsideName);
        return path.size() >= n && path.compare(path.size() - n, n, Journal::SetAsideName) == 0;
    }

    // A journal of the previous version, held alone, is written again in the
    // current form (and held again). False when that fails.
    bool MigrateIfOld(platform::AppendFile& held)
    {
        char start[5] = {};
        const uint64_t size = platform::SizeOf(held.descriptor());
        if (size < sizeof start || !platform::ReadAt(held.descriptor(), 0, sizeof start, start)
            || !IsJournalV1({ start, sizeof start }))
            return true;
        std::string bytes(static_cast<size_t>(size), '\0');
        if (!platform::ReadAt(held.descriptor(), 0, bytes.size(), bytes.data()))
            return false;
        std::string records;
        for (const JournalBatch& batch : ReadJournalV1(bytes))
            records += BatchRecords(batch);
        const std::string path = held.path();
        return platform::RewriteDurably(path, records) && held.open(path, true);
    }

    // The records of `spans` (latest first) as pieces of `fd`, in file
    // order, those that fail their checksum left out.
    // Their ids go to `ids`.
    void AddPieces(std::vector<platform::FilePiece>& pieces, int fd, const std::vector<RecordSpan>& spans,
        uint64_t below = UINT64_MAX, std::vector<uint64_t>* ids = nullptr)
    {
        const FileSource source(fd);
        for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
            if (it->start < below && Intact(source, *it)) {
                pieces.push_back({ fd, it->start, it->end });
                if (ids)
                    ids->push_back(it->id);
            }
        }
    }

    // Keeps a journal held alone bounded: past MaxBytes it is set aside, the
    // batches not closed (its own and the set-aside file's, which it
    // replaces) carried into the new file; otherwise it keeps its last
    // KeepBatches batches and every one not closed.
    void Maintain(platform::AppendFile& held, const JournalSummary& summary)
    {
        const std::string path = held.path();
        const int fd = held.descriptor();
        std::vector<platform::FilePiece> pieces;
        if (!IsSetAside(path) && platform::SizeOf(fd) > Journal::MaxBytes) {
            const std::string aside = PathIn(platform::FolderOf(path), Journal::SetAsideName);
            platform::AppendFile older;
            if (platform::IdentityOf(aside)) {
                // Someone works in the older file: it cannot be replaced now.
                if (!older.open(aside, true))
                    return;
                const FileSource olderSource(older.descriptor());
                AddPieces(
                    pieces, older.descriptor(), Summarize(olderSource, Journal::KeepBatches).unfinished);
            }
            std::vector<uint64_t> carried;
            AddPieces(pieces, fd, summary.unfinished, UINT64_MAX, &carried);
            // With nothing to carry the journal only changes its name; after
            // a power cut either name holds the same batches.
            if (pieces.empty()) {
                platform::RenameOver(path, aside);
                return;
            }
            if (!platform::ReplaceDurably(path, pieces, aside))
                return;
            // The set-aside file, still held, forgets what the new one carries,
            // so that no batch is offered twice.
            std::string forgets;
            for (const uint64_t id : carried)
                forgets += ForgetRecord(id);
            if (!forgets.empty())
                held.append(forgets, true);
            return;
        }
        if (summary.plans <= Journal::KeepBatches)
            return;
        AddPieces(pieces, fd, summary.unfinished, summary.keepFrom);
        pieces.push_back({ fd, summary.keepFrom, platform::SizeOf(fd) });
        platform::ReplaceDurably(path, pieces, std::string());
    }

} // namespace

std::vector<std::string> JournalFolders(const std::string& settingsFile)
{
    std::vector<std::string> folders { platform::FolderOf(settingsFile) };
    if (std::string state = platform::StateFolder(); !state.empty())
        folders.push_back(std::move(state));
    return folders;
}

Journal::Journal(std::vector<std::string> folders)
    : m_folders(std::move(folders))
{
}

bool Journal::unwritable() const
{
    return std::none_of(m_folders.begin(), m_folders.end(),
        [](const std::string& folder) { return platform::MayWriteFile(JournalIn(folder)); });
}

void Journal::begin(const std::vector<PlannedRename>& plan)
{
    m_file.close();
    m_batchFile.clear();
    m_batch = 0;
    for (size_t i = 0; i < m_folders.size(); ++i) {
        const std::string path = PathIn(m_folders[i], FileName);
        // A state folder is made when the first batch is written to it,
        // not at every start.
        if (!platform::MakeFolders(m_folders[i]))
            continue;
        if (!m_file.open(path))
            continue;
        char start[5] = {};
        const bool old = m_file.size() >= sizeof start
            && platform::ReadAt(m_file.descriptor(), 0, sizeof start, start) && IsJournalV1({ start, 5 });
        if (old || m_file.size() > MaxBytes) {
            // Where nobody else works in it now: bring it up to date or set it aside.
            m_file.close();
            platform::AppendFile alone;
            if (alone.open(path, true) && MigrateIfOld(alone)) {
                const FileSource source(alone.descriptor());
                Maintain(alone, Summarize(source, KeepBatches));
            }
            alone.close();
            if (!m_file.open(path))
                continue;
        }
        const uint64_t id = NewBatchId(m_batch);
        const uint64_t before = m_file.size();
        // A record a killed program left half-written has no trailer; the
        // reader passes over it to the whole record before it.
        if (m_file.append(PlanRecord(id, plan), true)) {
            m_batch = id;
            m_batchFile = path;
            return;
        }
        // A plan cut short is never read as one; take it back all the same.
        m_file.truncate(before);
        m_file.close();
    }
}

void Journal::close(const std::vector<RowOutcome>& outcomes)
{
    if (!m_file.isOpen() || m_batch == 0)
        return;
    m_file.append(CloseRecord(m_batch, outcomes), false);
    m_file.close();
}

void Journal::resume(const std::vector<PlannedRename>& plan)
{
    if (m_batch == 0 || m_file.isOpen() || !m_file.open(m_batchFile))
        return;
    if (!m_file.append(ResumeRecord(m_batch, plan), true))
        m_file.close(); // the batch stays as it was closed
}

void Journal::undone(const std::vector<UndoneRow>& rows)
{
    if (m_batch == 0 || rows.empty())
        return;
    platform::AppendFile file;
    // Not flushed: the names on the disk tell what the undo did, and a
    // reopened batch reads them again.
    if (file.open(m_batchFile))
        file.append(UndoRecord(m_batch, rows), false);
}

std::optional<JournalBatch> Journal::takeUnfinished()
{
    m_file.close();
    m_damaged = false;
    for (const std::string& folder : m_folders) {
        for (const char* name : { FileName, SetAsideName }) {
            const std::string path = PathIn(folder, name);
            if (!platform::IdentityOf(path) || !m_file.open(path, true))
                continue;
            if (!MigrateIfOld(m_file)) {
                m_file.close();
                continue;
            }
            if (!IsSetAside(path) && m_file.size() > MaxBytes) {
                // Over its limit: set aside now, what is unfinished carried
                // into the new journal, which is read instead.
                const FileSource whole(m_file.descriptor());
                Maintain(m_file, Summarize(whole, KeepBatches));
                m_file.close();
                if (!m_file.open(path, true))
                    continue;
            }
            const FileSource source(m_file.descriptor());
            const JournalSummary summary = Summarize(source, KeepBatches);
            m_damaged = m_damaged || summary.damaged;
            for (const RecordSpan& span : summary.unfinished) {
                if (std::optional<std::vector<PlannedRename>> plan = ReadPlan(source, span)) {
                    JournalBatch batch;
                    batch.id = span.id;
                    batch.plan = std::move(*plan);
                    return batch;
                }
                // A plan that fails its checksum is never acted on. Its id may
                // be damaged too, so nothing is written under it; the next
                // rewrite of the journal leaves it out.
                m_damaged = true;
            }
            const FileSource now(m_file.descriptor());
            Maintain(m_file, Summarize(now, KeepBatches));
            m_file.close();
        }
    }
    return std::nullopt;
}

void Journal::forget(uint64_t id)
{
    if (!m_file.isOpen())
        return;
    m_file.append(ForgetRecord(id), true);
    const FileSource source(m_file.descriptor());
    Maintain(m_file, Summarize(source, KeepBatches));
    m_file.close();
}

std::optional<JournalBatch> Journal::lastFinished()
{
    // The latest finished batch of every journal file, read from their ends.
    std::string bestPath;
    uint64_t bestId = 0;
    for (const std::string& folder : m_folders) {
        for (const char* name : { FileName, SetAsideName }) {
            const std::string path = PathIn(folder, name);
            const platform::FileDescriptor fd(platform::OpenRegularFile(path));
            if (!fd.valid())
                continue;
            const FileSource source(fd.get());
            const JournalSummary summary = Summarize(source, KeepBatches);
            if (summary.finished && (bestPath.empty() || summary.finished->id > bestId)) {
                bestPath = path;
                bestId = summary.finished->id;
            }
        }
    }
    m_batch = 0;
    if (bestPath.empty())
        return std::nullopt;
    const platform::FileDescriptor fd(platform::OpenRegularFile(bestPath));
    if (!fd.valid())
        return std::nullopt;
    const FileSource source(fd.get());
    const JournalSummary summary = Summarize(source, KeepBatches);
    if (!summary.finished)
        return std::nullopt;
    std::optional<std::vector<PlannedRename>> plan = ReadPlan(source, *summary.finished);
    std::optional<std::vector<RowOutcome>> outcomes = ReadClose(source, *summary.finishedClose);
    if (!plan || !outcomes || outcomes->size() != plan->size())
        return std::nullopt;
    JournalBatch batch;
    batch.id = summary.finished->id;
    batch.plan = std::move(*plan);
    batch.closed = true;
    batch.outcomes = std::move(*outcomes);
    for (const RecordSpan& undo : summary.finishedUndos)
        if (std::optional<std::vector<UndoneRow>> rows = ReadUndo(source, undo))
            batch.undos.push_back(std::move(*rows));
    m_batch = batch.id;
    m_batchFile = bestPath;
    return batch;
}

} // namespace core
