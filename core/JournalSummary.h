#pragma once

#include "core/JournalRecords.h"

#include <optional>
#include <vector>

namespace core {

// What a start needs to know of one journal file, read from its end without
// reading the plans it passes: which batches are unfinished, which one
// finished last, and where the last few batches begin.
struct JournalSummary {
    std::vector<RecordSpan> unfinished; // plans never closed nor forgotten, latest first (unchecked)
    std::optional<RecordSpan> finished; // the latest plan closed and not forgotten
    std::optional<RecordSpan> finishedClose;
    std::vector<RecordSpan> finishedUndos; // its undos, oldest first
    size_t plans = 0; // batches in the file
    uint64_t keepFrom = 0; // where the last `keep` batches begin
    bool damaged = false; // a record failed its checksum or was cut short
};

JournalSummary Summarize(const JournalSource& source, size_t keep);

} // namespace core
