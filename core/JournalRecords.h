#pragma once

#include "core/BatchJournal.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// One batch as a journal holds it.
struct JournalBatch {
    uint64_t id = 0; // when it began (ns), unique per batch
    std::vector<PlannedRename> plan; // every row, in table order
    bool closed = false; // the conversion got to its end
    std::vector<RowOutcome> outcomes; // one per plan row once closed
    std::vector<std::vector<UndoneRow>> undos; // each undo of it, in order
    bool forgotten = false; // put back or let go at a start

    // Begun and never closed: the program ended in the middle of it.
    bool unfinished() const { return !closed && !forgotten; }
};

// The records a journal is made of. Each is one header line "RNJ1 <kind>
// <id> <count>" and a body whose every path is preceded by its length, so
// the names are kept as bytes, newlines and all.
std::string PlanRecord(uint64_t id, const std::vector<PlannedRename>& plan);
std::string CloseRecord(uint64_t id, const std::vector<RowOutcome>& outcomes);
std::string UndoRecord(uint64_t id, const std::vector<UndoneRow>& rows);
std::string ForgetRecord(uint64_t id);
// All records of one batch, to write it into a journal again.
std::string BatchRecords(const JournalBatch& batch);

// The batches of a journal's bytes, oldest first. A record cut short (the
// program ended while writing it) is left out and the reading goes on at the
// next record; a plan without its closing line was never acted on. A plan
// record of a batch read already opens that batch again.
std::vector<JournalBatch> ReadJournal(std::string_view bytes);

} // namespace core
