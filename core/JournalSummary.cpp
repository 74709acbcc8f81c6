#include "core/JournalSummary.h"

#include <iterator>
#include <map>

namespace core {

namespace {

    // What the records after a plan said of its batch.
    struct Later {
        bool closed = false;
        bool forgotten = false; // of every plan under this id
        bool resumed = false; // a resume record stands for the batch: earlier records are its past
        bool kept = false; // and it is one of the last `keep` batches
        RecordSpan close;
        std::vector<RecordSpan> undos; // latest first
    };

    // Bounds on what one reading keeps, whatever a journal holds.
    constexpr size_t MaxPending = 4096;
    constexpr size_t MaxUnfinished = 256;
    constexpr size_t MaxUndos = 64;

    // The entry for `id`, room made in a full `later`: the batch of the
    // highest id goes, the one met first and so the furthest from where the
    // walk is.
    Later& Entry(std::map<uint64_t, Later>& later, uint64_t id)
    {
        if (later.size() >= MaxPending && !later.count(id))
            later.erase(std::prev(later.end()));
        return later[id];
    }

} // namespace

JournalSummary Summarize(const JournalSource& source, size_t keep)
{
    JournalSummary summary;
    RecordWalk walk(source);
    std::map<uint64_t, Later> later;
    while (const std::optional<RecordSpan> span = walk.previous()) {
        if (!IsPlan(span->kind)) {
            // Small records are checked as they are met; an undo, which may be
            // long, only when its batch is read.
            if (span->kind != RecordKind::Undo && !Intact(source, *span)) {
                summary.damaged = true;
                continue;
            }
            Later& of = Entry(later, span->id);
            if (of.resumed)
                continue;
            if (span->kind == RecordKind::Close) {
                // The latest close: one before it belongs to an earlier plan.
                if (!of.closed) {
                    of.closed = true;
                    of.close = *span;
                }
            } else if (span->kind == RecordKind::Forget) {
                of.forgotten = true;
            } else if (of.undos.size() < MaxUndos) {
                of.undos.push_back(*span);
            }
            continue;
        }
        // A resume record, rare, is checked before it may hide the records
        // of its batch before it; a plan hides nothing, so a plan whose
        // damaged header names another batch cannot hide that batch either.
        const bool resume = span->kind == RecordKind::Resume;
        if (resume && !Intact(source, *span)) {
            summary.damaged = true;
            continue;
        }
        Later& seen = Entry(later, span->id);
        if (seen.resumed) {
            if (seen.kept)
                summary.keepFrom = span->start;
            continue;
        }
        const Later of = seen;
        seen = Later();
        seen.forgotten = of.forgotten;
        seen.resumed = resume;
        seen.kept = ++summary.plans <= keep;
        if (summary.plans == keep)
            summary.keepFrom = span->start;
        if (of.forgotten)
            continue;
        if (!of.closed) {
            if (summary.unfinished.size() < MaxUnfinished)
                summary.unfinished.push_back(*span);
        } else if (!summary.finished) {
            summary.finished = *span;
            summary.finishedClose = of.close;
            summary.finishedUndos.assign(of.undos.rbegin(), of.undos.rend());
        }
    }
    summary.damaged = summary.damaged || walk.damaged();
    return summary;
}

} // namespace core
