#pragma once

#include "core/BatchJournal.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// A decimal number that is the whole of `text`, or none: the numbers of a
// record's words, in both forms of the journal.
std::optional<uint64_t> JournalNumber(std::string_view text);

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

// The records a journal is made of. Each is a header line "RNJ2 <kind> <id>
// <count> <body bytes>", the body (binary, every path preceded by its
// length, so names are kept as bytes), and a trailer of fixed size,
// "RNJ2/<record bytes, 16 hex>/<CRC-32C, 8 hex>\n". The trailer lets the
// journal be read from its end, record by record, without reading the
// bodies it passes; the checksum covers every byte before it, and a record
// that fails it is never used.
std::string PlanRecord(uint64_t id, const std::vector<PlannedRename>& plan);
// The plan of a batch taken up again after a stop, written anew: it stands
// for the batch from there on, the records before it being its past.
std::string ResumeRecord(uint64_t id, const std::vector<PlannedRename>& plan);
std::string CloseRecord(uint64_t id, const std::vector<RowOutcome>& outcomes);
std::string UndoRecord(uint64_t id, const std::vector<UndoneRow>& rows);
std::string ForgetRecord(uint64_t id);
// All records of one batch, to write it into a journal again.
std::string BatchRecords(const JournalBatch& batch);

// Where a journal's bytes are read from: a file or bytes in memory.
class JournalSource {
public:
    virtual ~JournalSource() = default;
    virtual uint64_t size() const = 0;
    // Reads exactly `n` bytes at `at` into `out`; false when it cannot.
    virtual bool read(uint64_t at, size_t n, char* out) const = 0;
};

// Bytes in memory as a journal.
class BytesSource : public JournalSource {
public:
    explicit BytesSource(std::string_view bytes)
        : m_bytes(bytes)
    {
    }
    uint64_t size() const override { return m_bytes.size(); }
    bool read(uint64_t at, size_t n, char* out) const override;

private:
    std::string_view m_bytes;
};

// An open file as a journal, read at its size when made.
class FileSource : public JournalSource {
public:
    explicit FileSource(int fd);
    uint64_t size() const override { return m_size; }
    bool read(uint64_t at, size_t n, char* out) const override;

private:
    int m_fd;
    uint64_t m_size = 0;
};

enum class RecordKind { Plan, Resume, Close, Undo, Forget };
inline bool IsPlan(RecordKind kind)
{
    return kind == RecordKind::Plan || kind == RecordKind::Resume;
}

// Where one record lies in a journal and what its header says.
struct RecordSpan {
    uint64_t start = 0, end = 0; // the whole record
    RecordKind kind = RecordKind::Plan;
    uint64_t id = 0;
    uint64_t count = 0; // rows
    uint64_t bodyStart = 0, bodyEnd = 0;
};

// The records of a journal from its last to its first, found through their
// trailers, in bounded memory (one window of the file). Bytes that do not
// end in a whole record (a record cut short or damaged) are passed over to
// the record before them, and noted as damage.
class RecordWalk {
public:
    explicit RecordWalk(const JournalSource& source);
    ~RecordWalk();
    RecordWalk(const RecordWalk&) = delete;
    RecordWalk& operator=(const RecordWalk&) = delete;

    // The record before the one given last (the last record at first).
    std::optional<RecordSpan> previous();
    bool damaged() const { return m_damaged; }

private:
    class Window;
    std::optional<RecordSpan> recordEndingAt(uint64_t end);
    const JournalSource& m_source;
    std::unique_ptr<Window> m_window;
    uint64_t m_end;
    bool m_damaged = false;
};

// Whether the record's checksum holds, reading it in pieces.
bool Intact(const JournalSource& source, const RecordSpan& span);
// A record's rows, when its checksum holds and its body reads whole.
std::optional<std::vector<PlannedRename>> ReadPlan(const JournalSource& source, const RecordSpan& span);
std::optional<std::vector<RowOutcome>> ReadClose(const JournalSource& source, const RecordSpan& span);
std::optional<std::vector<UndoneRow>> ReadUndo(const JournalSource& source, const RecordSpan& span);

// The batches of a journal's bytes, oldest first, every record read: for
// tests and for rewriting small journals. Damaged records are left out. A
// resume record of a batch read already opens that batch again.
std::vector<JournalBatch> ReadJournal(std::string_view bytes);

} // namespace core
