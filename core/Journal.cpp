#include "core/Journal.h"

#include "core/PathParts.h"

#include "platform/FileIo.h"
#include "platform/Places.h"

#include <algorithm>
#include <chrono>

namespace core {

namespace {

    uint64_t NewBatchId(uint64_t last)
    {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const auto id
            = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
        return std::max(id, last + 1);
    }

    std::string JournalIn(const std::string& folder)
    {
        return folder + SeparatorOf(HostSyntax) + Journal::FileName;
    }

    std::vector<JournalBatch> ReadBatches(const std::string& path)
    {
        const std::optional<std::string> bytes = platform::ReadWholeFile(path);
        return bytes ? ReadJournal(*bytes) : std::vector<JournalBatch>();
    }

    // Rewrites a journal with its last few batches when it holds more; a batch
    // nobody dealt with yet is always kept.
    void Trim(const std::string& path, const std::vector<JournalBatch>& batches)
    {
        if (batches.size() <= Journal::KeepBatches)
            return;
        std::string bytes;
        for (size_t i = 0; i < batches.size(); ++i)
            if (i + Journal::KeepBatches >= batches.size() || batches[i].unfinished())
                bytes += BatchRecords(batches[i]);
        platform::RewriteDurably(path, bytes);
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
        const std::string path = JournalIn(m_folders[i]);
        // A state folder is made when the first batch is written to it,
        // not at every start.
        if (!platform::MakeFolders(m_folders[i]))
            continue;
        if (!m_file.open(path))
            continue;
        if (m_file.size() > MaxBytes && m_file.open(path, true)) {
            // Nobody works in it now: put it aside and start afresh.
            m_file.close();
            platform::RenameOver(path, path + ".1");
            if (!m_file.open(path))
                continue;
        }
        const uint64_t id = NewBatchId(m_batch);
        const uint64_t before = m_file.size();
        // A record a killed program left half-written does not end its line.
        // The new one starts on a line of its own, where a reader finds it,
        // after a NUL that keeps the broken one from ever reading as whole.
        const std::string record
            = (m_file.endsWithNewline() ? "" : std::string("\0\n", 2)) + PlanRecord(id, plan);
        if (m_file.append(record, true)) {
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
    const std::string record
        = (m_file.endsWithNewline() ? "" : std::string("\0\n", 2)) + PlanRecord(m_batch, plan);
    if (!m_file.append(record, true))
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
    for (const std::string& folder : m_folders) {
        const std::string path = JournalIn(folder);
        if (!platform::IdentityOf(path) || !m_file.open(path, true))
            continue;
        std::vector<JournalBatch> batches = ReadBatches(path);
        const auto unfinished = std::find_if(
            batches.rbegin(), batches.rend(), [](const JournalBatch& batch) { return batch.unfinished(); });
        if (unfinished != batches.rend())
            return std::move(*unfinished);
        Trim(path, batches);
        m_file.close();
    }
    return std::nullopt;
}

void Journal::forget(uint64_t id)
{
    if (!m_file.isOpen())
        return;
    const std::string path = m_file.path();
    m_file.append(ForgetRecord(id), true);
    Trim(path, ReadBatches(path));
    m_file.close();
}

std::optional<JournalBatch> Journal::lastFinished()
{
    std::optional<JournalBatch> last;
    for (const std::string& folder : m_folders) {
        const std::string path = JournalIn(folder);
        for (JournalBatch& batch : ReadBatches(path)) {
            if (batch.closed && !batch.forgotten && (!last || batch.id > last->id)) {
                last = std::move(batch);
                m_batchFile = path;
            }
        }
    }
    m_batch = last ? last->id : 0;
    return last;
}

} // namespace core
