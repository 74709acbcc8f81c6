/*
 * Writes and reads the text form of the journal: records with a header line of magic, kind, batch
 * id and count, followed by a body where the kind has one. The writing functions return strings
 * and leave storing them to the caller. ReadJournal runs a Reader over the bytes and folds the
 * records into batches by id, in file order, so a plan has to come before the close, undo or
 * forget that refers to it. After a damaged record, reading goes on at the next header found.
 */
#include "core/JournalRecords.h"

#include <charconv>
#include <optional>

namespace core {

namespace {

    constexpr std::string_view Magic = "RNJ1";

    void AppendNumber(std::string& out, uint64_t value)
    {
        // The largest 64-bit value has 20 digits, so the conversion cannot run out of room and its
        // error code needs no check.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out.append(digits, end);
    }

    // A plan of 3 rows in batch 17 starts with "RNJ1 plan 17 3". The count means rows for a plan
    // or an undo and outcome characters for a close; "planned" and "forget" write 0.
    void Header(std::string& out, std::string_view kind, uint64_t id, uint64_t count)
    {
        out += Magic;
        out += ' ';
        out += kind;
        out += ' ';
        AppendNumber(out, id);
        out += ' ';
        AppendNumber(out, count);
        out += '\n';
    }

    // Reads the records front to back; every read fails past the end.
    class Reader {
    public:
        // The reader and the views it returns point into the caller's bytes, which must outlive
        // them; what goes into a batch is copied.
        explicit Reader(std::string_view bytes)
            : m_rest(bytes)
        {
        }
        bool atEnd() const { return m_rest.empty(); }
        std::string_view rest() const { return m_rest; }
        // Goes on at the next record's header line after `from`, a point
        // earlier in the same bytes; false when there is none.
        bool skipToNextRecord(std::string_view from)
        {
            const std::string marker = "\n" + std::string(Magic) + " ";
            // The newline in the marker ties a match to the start of a line, so the magic in the
            // middle of a name is passed over.
            const size_t next = from.find(marker, 1);
            if (next == std::string_view::npos)
                return false;
            m_rest = from.substr(next + 1);
            return true;
        }

        // The words of the next line, up to `count` of them.
        std::optional<std::vector<std::string_view>> line()
        {
            const size_t end = m_rest.find('\n');
            // A last line without its newline counts as cut short, and nothing is consumed.
            if (end == std::string_view::npos)
                return std::nullopt;
            std::string_view text = m_rest.substr(0, end);
            m_rest.remove_prefix(end + 1);
            std::vector<std::string_view> words;
            while (!text.empty()) {
                // Two spaces in a row yield an empty word between them, which the callers' word
                // counts then catch.
                const size_t space = text.find(' ');
                words.push_back(text.substr(0, space));
                text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
            }
            return words;
        }
        std::optional<std::string_view> bytes(uint64_t count)
        {
            // Compared in 64 bits before the casts below, so a damaged, huge length fails here
            // without moving the reader.
            if (count > m_rest.size())
                return std::nullopt;
            const std::string_view taken = m_rest.substr(0, static_cast<size_t>(count));
            m_rest.remove_prefix(static_cast<size_t>(count));
            return taken;
        }
        bool newline()
        {
            const auto end = bytes(1);
            return end && *end == "\n";
        }

    private:
        std::string_view m_rest;
    };

    std::optional<uint64_t> Number(std::string_view text)
    {
        uint64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars stops at the first character that is no digit: "12x" yields 12 with `end`
        // before the x, and is refused. A value beyond 64 bits sets the error.
        if (error != std::errc() || end != text.data() + text.size() || text.empty())
            return std::nullopt;
        return value;
    }

    bool IsOutcome(char c)
    {
        return c == char(RowOutcome::Done) || c == char(RowOutcome::Failed)
            || c == char(RowOutcome::NotReached);
    }

    // The pointer goes into the vector and holds only until another batch is added.
    JournalBatch* Find(std::vector<JournalBatch>& batches, uint64_t id)
    {
        for (auto it = batches.rbegin(); it != batches.rend(); ++it)
            if (it->id == id)
                return &*it;
        return nullptr;
    }

    // Reads the body of a plan up to and including its closing line.
    std::optional<std::vector<PlannedRename>> ReadPlan(Reader& in, uint64_t id, uint64_t count)
    {
        // No memory is reserved from `count`, which comes from the file; a count too large fails
        // at the first missing row instead.
        std::vector<PlannedRename> plan;
        for (uint64_t i = 0; i < count; ++i) {
            const auto words = in.line();
            if (!words || words->size() != 4)
                return std::nullopt;
            const auto device = Number((*words)[0]), inode = Number((*words)[1]);
            const auto fromLength = Number((*words)[2]), toLength = Number((*words)[3]);
            if (!device || !inode || !fromLength || !toLength)
                return std::nullopt;
            // Names are cut by length, not by a separator, so they may hold spaces and newlines.
            // Lengths 5 and 6 split "a.jpgbb.jpg" into "a.jpg" and "bb.jpg".
            const auto from = in.bytes(*fromLength);
            const auto to = from ? in.bytes(*toLength) : std::nullopt;
            if (!to || !in.newline())
                return std::nullopt;
            plan.push_back({ std::string(*from), std::string(*to), { *device, *inode } });
        }
        const auto end = in.line();
        // The id must match the plan's own, so the closing line of another batch does not complete
        // this one. An unreadable id compares unequal as well.
        if (!end || end->size() != 4 || (*end)[0] != Magic || (*end)[1] != "planned"
            || Number((*end)[2]) != id || (*end)[3] != "0")
            return std::nullopt;
        return plan;
    }

    // Reads one record into the batches; false when it is cut short or unknown.
    bool ReadRecord(Reader& in, std::vector<JournalBatch>& batches)
    {
        const auto words = in.line();
        if (!words || words->size() != 4 || (*words)[0] != Magic)
            return false;
        const std::string_view kind = (*words)[1];
        const auto id = Number((*words)[2]);
        const auto count = Number((*words)[3]);
        if (!id || !count)
            return false;
        if (kind == "plan") {
            auto plan = ReadPlan(in, *id, *count);
            if (!plan)
                return false;
            // The plan of a batch read already opens it again: the rest of
            // a stopped conversion goes on in it.
            JournalBatch* same = Find(batches, *id);
            if (!same) {
                same = &batches.emplace_back();
                same->id = *id;
            }
            // The new plan replaces the old one and its outcomes, while undos recorded earlier
            // stay with the batch.
            same->plan = std::move(*plan);
            same->closed = false;
            same->outcomes.clear();
            return true;
        }
        JournalBatch* batch = Find(batches, *id);
        if (kind == "close") {
            const auto body = in.bytes(*count);
            if (!body || !in.newline())
                return false;
            std::vector<RowOutcome> outcomes;
            outcomes.reserve(body->size());
            // An unknown letter counts as a failed row rather than spoiling the record, which
            // keeps the outcomes in line with the plan by position.
            for (const char c : *body)
                outcomes.push_back(IsOutcome(c) ? RowOutcome(c) : RowOutcome::Failed);
            // A close for an unknown batch, or with another number of outcomes than the plan has
            // rows, is read past without effect; the batch stays as it was.
            if (batch && outcomes.size() == batch->plan.size()) {
                batch->closed = true;
                batch->outcomes = std::move(outcomes);
            }
        } else if (kind == "undo") {
            // Collected aside and added to the batch once all rows have been read, so an undo cut
            // short leaves no partial list.
            std::vector<UndoneRow> rows;
            bool whole = true;
            for (uint64_t i = 0; i < *count && whole; ++i) {
                const auto row = in.line();
                const auto length = row && row->size() == 2 ? Number((*row)[1]) : std::nullopt;
                const auto path = length ? in.bytes(*length) : std::nullopt;
                // `path` is set only when the line had two words, so testing it first guards the
                // look at (*row)[0].
                whole = path && in.newline() && (*row)[0].size() == 1 && IsOutcome((*row)[0][0]);
                if (whole)
                    rows.push_back({ std::string(*path), RowOutcome((*row)[0][0]) });
            }
            if (!whole)
                return false;
            if (batch)
                batch->undos.push_back(std::move(rows));
        } else if (kind == "forget") {
            if (batch)
                batch->forgotten = true;
        } else {
            // The length of an unknown kind's body cannot be told, so the caller has to search for
            // the next header.
            return false;
        }
        return true;
    }

} // namespace

std::string PlanRecord(uint64_t id, const std::vector<PlannedRename>& plan)
{
    // An estimate for reserve; one too low costs a reallocation, not correctness.
    size_t size = 64;
    for (const PlannedRename& row : plan)
        size += row.from.size() + row.to.size() + 64;
    std::string out;
    out.reserve(size);
    Header(out, "plan", id, plan.size());
    for (const PlannedRename& row : plan) {
        AppendNumber(out, row.id.device);
        out += ' ';
        AppendNumber(out, row.id.inode);
        out += ' ';
        AppendNumber(out, row.from.size());
        out += ' ';
        AppendNumber(out, row.to.size());
        out += '\n';
        out += row.from;
        out += row.to;
        out += '\n';
    }
    // Only a plan that ends with this line was written whole before the renames began.
    Header(out, "planned", id, 0);
    return out;
}

// The outcomes carry no names: the character at position i belongs to row i of the plan, so both
// must have the same order and length.
std::string CloseRecord(uint64_t id, const std::vector<RowOutcome>& outcomes)
{
    std::string out;
    out.reserve(outcomes.size() + 64);
    Header(out, "close", id, outcomes.size());
    for (const RowOutcome outcome : outcomes)
        out += char(outcome);
    out += '\n';
    return out;
}

// Unlike a close, each row names its file by path, so the record does not depend on positions in
// the plan.
std::string UndoRecord(uint64_t id, const std::vector<UndoneRow>& rows)
{
    std::string out;
    Header(out, "undo", id, rows.size());
    for (const UndoneRow& row : rows) {
        out += char(row.outcome);
        out += ' ';
        AppendNumber(out, row.path.size());
        out += '\n';
        out += row.path;
        out += '\n';
    }
    return out;
}

std::string ForgetRecord(uint64_t id)
{
    std::string out;
    Header(out, "forget", id, 0);
    return out;
}

std::string BatchRecords(const JournalBatch& batch)
{
    // The plan goes first: reading one creates the batch, or clears its closed state and outcomes,
    // so a close written before it would be lost.
    std::string out = PlanRecord(batch.id, batch.plan);
    if (batch.closed)
        out += CloseRecord(batch.id, batch.outcomes);
    for (const auto& undo : batch.undos)
        out += UndoRecord(batch.id, undo);
    if (batch.forgotten)
        out += ForgetRecord(batch.id);
    return out;
}

std::vector<JournalBatch> ReadJournal(std::string_view bytes)
{
    std::vector<JournalBatch> batches;
    Reader in(bytes);
    while (!in.atEnd()) {
        // Kept because a failed read may have run on into good records, as when the lengths in a
        // broken plan reach past its end. The search starts again from here.
        const std::string_view start = in.rest();
        if (!ReadRecord(in, batches) && !in.skipToNextRecord(start))
            break;
    }
    return batches;
}

} // namespace core
