#include "core/JournalSummary.h"

#include <algorithm>
#include <map>

namespace core {

namespace {

    // What the records after a plan said of its batch.
    struct Later {
        bool closed = false;
        bool forgotten = false;
        RecordSpan close;
        std::vector<RecordSpan> undos; // latest first
    };

    // Bounds on what one reading keeps, whatever a journal holds.
    constexpr size_t MaxPending = 4096;
    constexpr size_t MaxUnfinished = 256;
    constexpr size_t MaxUndos = 64;

} // namespace

JournalSummary Summarize(const JournalSource& source, size_t keep)
{
    JournalSummary summary;
    RecordWalk walk(source);
    std::map<uint64_t, Later> later;
    while (const std::optional<RecordSpan> span = walk.previous()) {
        if (span->kind != RecordKind::Plan) {
            // Small records are checked as they are met; an undo, which may be
            // long, only when its batch is read.
            if (span->kind != RecordKind::Undo && !Intact(source, *span)) {
                summary.damaged = true;
                continue;
            }
            if (later.size() >= MaxPending && !later.count(span->id))
                later.erase(later.begin());
            Later& of = later[span->id];
            if (span->kind == RecordKind::Close) {
                of.closed = true;
                of.close = *span;
            } else if (span->kind == RecordKind::Forget) {
                of.forgotten = true;
            } else if (of.undos.size() < MaxUndos) {
                of.undos.push_back(*span);
            }
            continue;
        }
        if (++summary.plans == keep)
            summary.keepFrom = span->start;
        const auto it = later.find(span->id);
        const Later of = it == later.end() ? Later() : it->second;
        if (it != later.end())
            later.erase(it);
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
