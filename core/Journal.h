#pragma once

#include "core/BatchJournal.h"
#include "core/JournalRecords.h"
#include "platform/DurableFile.h"

#include <optional>
#include <string>
#include <vector>

namespace core {

// The folders a journal may live in, the preferred first: the folder of the
// settings file, then the user's state folder (platform::StateFolder) for
// when that one cannot be written.
std::vector<std::string> JournalFolders(const std::string& settingsFile);

// The journal of conversions on disk: the file Renumbra.journal in the first
// folder where it can be written (the folder is made when missing). Each
// batch is one plan written and flushed before the first rename, a close
// record after the last, and the undos' outcomes; it only ever grows by
// appending. It stays bounded: past MaxBytes the file is put aside as
// Renumbra.journal.1 (replacing the older one), and a start keeps only the
// last KeepBatches batches of each file. Every failure to write leaves the
// journal off for that batch; no command ever stops for it.
class Journal : public BatchJournal {
public:
    static constexpr uint64_t MaxBytes = 64u << 20;
    static constexpr size_t KeepBatches = 5;
    static constexpr const char* FileName = "Renumbra.journal";

    explicit Journal(std::vector<std::string> folders);

    bool active() const override { return true; }
    // No folder lets this process write the journal file (or make it).
    bool unwritable() const override;
    void begin(const std::vector<PlannedRename>& plan) override;
    void close(const std::vector<RowOutcome>& outcomes) override;
    // Writes the plan again under the batch's id, which opens it again.
    void resume(const std::vector<PlannedRename>& plan) override;
    void undone(const std::vector<UndoneRow>& rows) override;

    // A batch that a program ended in the middle of, the latest first, or
    // none. Batches another running program is working on are never given.
    // The journal holding it stays locked until forget().
    std::optional<JournalBatch> takeUnfinished();
    // Marks a batch as dealt with, so no start asks about it again, and
    // trims the journal that holds it.
    void forget(uint64_t id);

    // The latest batch that got to its end and was not put back at a start;
    // later undos are recorded with it.
    std::optional<JournalBatch> lastFinished();

    const std::vector<std::string>& folders() const { return m_folders; }
    // Where the batch begun last was written; empty when nowhere.
    const std::string& lastFile() const { return m_batchFile; }

private:
    std::vector<std::string> m_folders;
    platform::AppendFile m_file; // open from begin() to close(), or takeUnfinished() to forget()
    uint64_t m_batch = 0; // the batch that undos are recorded with
    std::string m_batchFile; // the journal that holds it
};

} // namespace core
