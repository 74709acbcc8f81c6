// The journal reader on arbitrary bytes, as a start reads a journal file:
// the summary from its end and the batches it offers, and every record read
// one by one. Every span found lies inside the bytes, head before body
// before trailer; a batch read back, written again, reads the same.
#include "core/JournalRecords.h"
#include "core/JournalSummary.h"

#include <cstdint>
#include <string_view>

namespace {

// A trap stops the run at the broken rule in every build, whereas an assert would vanish under
// NDEBUG.
void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void CheckSpan(const core::RecordSpan& span, size_t size)
{
    // The strict comparisons demand at least one byte of head and one of trailer, while an empty
    // body (bodyStart equal to bodyEnd) passes. As the offsets ascend, the bound on `end` below
    // holds for the other three too.
    Check(span.start < span.bodyStart && span.bodyStart <= span.bodyEnd && span.bodyEnd < span.end);
    Check(span.end <= size);
}

bool SameRows(const std::vector<core::PlannedRename>& a, const std::vector<core::PlannedRename>& b)
{
    // Leaves out size and change. The loop compares these two separately for a row's own id but
    // not for its folder, so a folder differing only there still counts as the same.
    const auto same = [](const core::FileId& x, const core::FileId& y) {
        return x.device == y.device && x.inode == y.inode && x.fileSystem == y.fileSystem && x.birth == y.birth;
    };
    // The loop indexes `b` by the length of `a`, so unequal lengths must leave first.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].from != b[i].from || a[i].to != b[i].to || !same(a[i].id, b[i].id) || a[i].id.size != b[i].id.size
            || a[i].id.change != b[i].id.change || !same(a[i].folder, b[i].folder))
            return false;
    return true;
}

bool SameUndos(const std::vector<std::vector<core::UndoneRow>>& a, const std::vector<std::vector<core::UndoneRow>>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size())
            return false;
        for (size_t k = 0; k < a[i].size(); ++k)
            if (a[i][k].path != b[i][k].path || a[i][k].outcome != b[i][k].outcome)
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const core::BytesSource source(bytes);

    const core::JournalSummary summary = core::Summarize(source, 5);
    for (const core::RecordSpan& span : summary.unfinished) {
        CheckSpan(span, size);
        Check(core::IsPlan(span.kind));
        // A span may be found whose plan does not read; only a plan that does read must have as
        // many rows as the span counted.
        if (const auto plan = core::ReadPlan(source, span))
            Check(plan->size() == span.count);
    }
    if (summary.finished) {
        CheckSpan(*summary.finished, size);
        // A finished batch must come with its close record under the same id. This has to be
        // checked before the next line dereferences finishedClose.
        Check(summary.finishedClose && summary.finishedClose->id == summary.finished->id);
        if (const auto outcomes = core::ReadClose(source, *summary.finishedClose))
            Check(outcomes->size() == summary.finishedClose->count);
        for (const core::RecordSpan& undo : summary.finishedUndos)
            CheckSpan(undo, size);
    }
    Check(summary.keepFrom <= size);

    core::RecordWalk walk(source);
    // Ends only when previous() gives nothing, so a walk that stopped advancing would show up as a
    // hang.
    while (const auto span = walk.previous())
        CheckSpan(*span, size);

    for (const core::JournalBatch& batch : core::ReadJournal(bytes)) {
        const std::vector<core::JournalBatch> again = core::ReadJournal(core::BatchRecords(batch));
        // Exactly one batch must come back: records that split or vanish on rereading fail here,
        // before again[0] is touched.
        Check(again.size() == 1);
        Check(again[0].id == batch.id && SameRows(again[0].plan, batch.plan));
        Check(again[0].closed == batch.closed && again[0].outcomes == batch.outcomes);
        Check(again[0].forgotten == batch.forgotten && SameUndos(again[0].undos, batch.undos));
    }
    return 0;
}
