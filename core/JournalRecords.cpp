#include "core/JournalRecords.h"

#include "platform/Crc32c.h"
#include "platform/DurableFile.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>

namespace core {

std::optional<uint64_t> JournalNumber(std::string_view text)
{
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

namespace {

    constexpr std::string_view Magic = "RNJ2";
    constexpr std::string_view TrailerMagic = "RNJ2/";
    constexpr size_t TrailerSize = 5 + 16 + 1 + 8 + 1;
    constexpr size_t CrcSize = 8 + 1; // the checksum's digits and the newline after it
    constexpr size_t MaxHeader = 96;
    constexpr size_t RowFixed = 10 * 8 + 2 * 4;
    constexpr uint32_t MaxPath = 1u << 16;
    constexpr size_t WindowBytes = size_t(1) << 20;
    constexpr size_t WalkReadBytes = size_t(64) << 10;

    void AppendNumber(std::string& out, uint64_t value)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out.append(digits, end);
    }

    void AppendHex(std::string& out, uint64_t value, int digits)
    {
        static constexpr char Hex[] = "0123456789abcdef";
        for (int i = digits - 1; i >= 0; --i)
            out += Hex[(value >> (4 * i)) & 0xF];
    }

    // Puts `value` little-endian in `bytes` bytes at `at`; the end of them.
    char* PutLe(char* at, uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            at[i] = char((value >> (8 * i)) & 0xFF);
        return at + bytes;
    }

    void AppendLe(std::string& out, uint64_t value, int bytes)
    {
        char le[8];
        out.append(le, static_cast<size_t>(PutLe(le, value, bytes) - le));
    }

    uint64_t Le(const char* p, int bytes)
    {
        uint64_t value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(p[i]);
        return value;
    }

    const char* KindName(RecordKind kind)
    {
        switch (kind) {
        case RecordKind::Plan:
            return "plan";
        case RecordKind::Resume:
            return "resume";
        case RecordKind::Close:
            return "close";
        case RecordKind::Undo:
            return "undo";
        case RecordKind::Forget:
            break;
        }
        return "forget";
    }

    std::optional<RecordKind> KindOf(std::string_view name)
    {
        for (const RecordKind kind :
            { RecordKind::Plan, RecordKind::Resume, RecordKind::Close, RecordKind::Undo, RecordKind::Forget })
            if (name == KindName(kind))
                return kind;
        return std::nullopt;
    }

    // Begins a record: its header line, with room kept for nothing else.
    std::string Begin(RecordKind kind, uint64_t id, uint64_t count, uint64_t bodyBytes)
    {
        std::string out;
        out.reserve(static_cast<size_t>(bodyBytes) + MaxHeader + TrailerSize);
        out += Magic;
        out += ' ';
        out += KindName(kind);
        out += ' ';
        AppendNumber(out, id);
        out += ' ';
        AppendNumber(out, count);
        out += ' ';
        AppendNumber(out, bodyBytes);
        out += '\n';
        return out;
    }

    // Ends a record with its trailer: its whole length and its checksum.
    std::string& End(std::string& out)
    {
        out += TrailerMagic;
        AppendHex(out, out.size() + TrailerSize - TrailerMagic.size(), 16);
        out += '/';
        AppendHex(out, platform::Crc32c(out), 8);
        out += '\n';
        return out;
    }

    char* PutIdentity(char* at, const FileId& id, bool whole)
    {
        at = PutLe(at, id.device, 8);
        at = PutLe(at, id.inode, 8);
        at = PutLe(at, id.fileSystem, 8);
        at = PutLe(at, static_cast<uint64_t>(id.birth), 8);
        if (whole) {
            at = PutLe(at, id.size, 8);
            at = PutLe(at, static_cast<uint64_t>(id.change), 8);
        }
        return at;
    }

    FileId IdentityAt(const char* p, bool whole)
    {
        FileId id;
        id.device = Le(p, 8);
        id.inode = Le(p + 8, 8);
        id.fileSystem = Le(p + 16, 8);
        id.birth = static_cast<int64_t>(Le(p + 24, 8));
        if (whole) {
            id.size = Le(p + 32, 8);
            id.change = static_cast<int64_t>(Le(p + 40, 8));
        }
        return id;
    }

    std::optional<uint64_t> Hex(std::string_view text)
    {
        uint64_t value = 0;
        for (const char c : text) {
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else
                return std::nullopt;
            value = (value << 4) | uint64_t(digit);
        }
        return value;
    }

    bool IsOutcome(char c)
    {
        return c == char(RowOutcome::Done) || c == char(RowOutcome::Failed)
            || c == char(RowOutcome::NotReached);
    }

    // The checksum a record's trailer holds, when the trailer is well formed.
    struct Trailer {
        uint64_t length;
        uint32_t crc;
    };
    std::optional<Trailer> ParseTrailer(std::string_view t)
    {
        if (t.size() != TrailerSize || t.substr(0, 5) != TrailerMagic || t[21] != '/' || t.back() != '\n')
            return std::nullopt;
        const auto length = Hex(t.substr(5, 16));
        const auto crc = Hex(t.substr(22, 8));
        if (!length || !crc)
            return std::nullopt;
        return Trailer { *length, static_cast<uint32_t>(*crc) };
    }

    // Reads a span of a source in pieces, keeping the checksum of what it read.
    class PieceReader {
    public:
        PieceReader(const JournalSource& source, uint64_t from, uint64_t to, uint32_t crc)
            : m_source(source)
            , m_next(from)
            , m_to(to)
            , m_crc(crc)
        {
        }
        // The next `n` bytes (at most WindowBytes), valid until the next call.
        std::optional<std::string_view> take(size_t n)
        {
            if (m_used + n > m_buffer.size()) {
                m_buffer.erase(0, m_used);
                m_used = 0;
                const uint64_t want = std::min<uint64_t>(m_to - m_next, WindowBytes);
                if (m_buffer.size() + want < n)
                    return std::nullopt;
                const size_t had = m_buffer.size();
                m_buffer.resize(had + static_cast<size_t>(want));
                if (!m_source.read(m_next, static_cast<size_t>(want), m_buffer.data() + had))
                    return std::nullopt;
                m_crc = platform::Crc32c(std::string_view(m_buffer).substr(had), m_crc);
                m_next += want;
            }
            const std::string_view piece(m_buffer.data() + m_used, n);
            m_used += n;
            return piece;
        }
        bool atEnd() const { return m_next == m_to && m_used == m_buffer.size(); }
        size_t buffered() const { return m_buffer.size() - m_used; }
        uint32_t crc() const { return m_crc; }

    private:
        const JournalSource& m_source;
        uint64_t m_next, m_to;
        uint32_t m_crc;
        std::string m_buffer;
        size_t m_used = 0;
    };

    // Reads a record's body piece by piece, handing each to `row`; true when
    // every piece read whole and the checksum holds.
    template <typename Body> bool ReadBody(const JournalSource& source, const RecordSpan& span, Body&& body)
    {
        std::string header(static_cast<size_t>(span.bodyStart - span.start), '\0');
        std::string trailer(TrailerSize, '\0');
        if (!source.read(span.start, header.size(), header.data())
            || !source.read(span.end - TrailerSize, TrailerSize, trailer.data()))
            return false;
        const std::optional<Trailer> t = ParseTrailer(trailer);
        if (!t)
            return false;
        PieceReader in(source, span.bodyStart, span.bodyEnd, platform::Crc32c(header));
        if (!body(in) || !in.atEnd())
            return false;
        const uint32_t crc
            = platform::Crc32c(std::string_view(trailer).substr(0, TrailerSize - CrcSize), in.crc());
        return crc == t->crc;
    }

} // namespace

namespace {

    std::string PlanOfKind(RecordKind kind, uint64_t id, const std::vector<PlannedRename>& plan)
    {
        uint64_t body = 0;
        for (const PlannedRename& row : plan)
            body += RowFixed + row.from.size() + row.to.size();
        std::string out = Begin(kind, id, plan.size(), body);
        for (const PlannedRename& row : plan) {
            // The fixed part of a row is put together first and appended at once.
            char fixed[RowFixed];
            char* at = PutIdentity(fixed, row.id, true);
            at = PutIdentity(at, row.folder, false);
            at = PutLe(at, row.from.size(), 4);
            PutLe(at, row.to.size(), 4);
            out.append(fixed, RowFixed);
            out += row.from;
            out += row.to;
        }
        return End(out);
    }

} // namespace

std::string PlanRecord(uint64_t id, const std::vector<PlannedRename>& plan)
{
    return PlanOfKind(RecordKind::Plan, id, plan);
}

std::string ResumeRecord(uint64_t id, const std::vector<PlannedRename>& plan)
{
    return PlanOfKind(RecordKind::Resume, id, plan);
}

std::string CloseRecord(uint64_t id, const std::vector<RowOutcome>& outcomes)
{
    std::string out = Begin(RecordKind::Close, id, outcomes.size(), outcomes.size());
    for (const RowOutcome outcome : outcomes)
        out += char(outcome);
    return End(out);
}

std::string UndoRecord(uint64_t id, const std::vector<UndoneRow>& rows)
{
    uint64_t body = 0;
    for (const UndoneRow& row : rows)
        body += 5 + row.path.size();
    std::string out = Begin(RecordKind::Undo, id, rows.size(), body);
    for (const UndoneRow& row : rows) {
        out += char(row.outcome);
        AppendLe(out, row.path.size(), 4);
        out += row.path;
    }
    return End(out);
}

std::string ForgetRecord(uint64_t id)
{
    std::string out = Begin(RecordKind::Forget, id, 0, 0);
    return End(out);
}

std::string BatchRecords(const JournalBatch& batch)
{
    std::string out = PlanRecord(batch.id, batch.plan);
    if (batch.closed)
        out += CloseRecord(batch.id, batch.outcomes);
    for (const auto& undo : batch.undos)
        out += UndoRecord(batch.id, undo);
    if (batch.forgotten)
        out += ForgetRecord(batch.id);
    return out;
}

bool BytesSource::read(uint64_t at, size_t n, char* out) const
{
    if (at > m_bytes.size() || n > m_bytes.size() - at)
        return false;
    std::memcpy(out, m_bytes.data() + at, n);
    return true;
}

FileSource::FileSource(int fd)
    : m_fd(fd)
    , m_size(platform::SizeOf(fd))
{
}

bool FileSource::read(uint64_t at, size_t n, char* out) const
{
    return at <= m_size && n <= m_size - at && platform::ReadAt(m_fd, at, n, out);
}

// One piece of the source, read again only when a wanted range leaves it.
// Reads reach backwards, as the walk goes.
class RecordWalk::Window {
public:
    explicit Window(const JournalSource& source)
        : m_source(source)
    {
    }
    std::optional<std::string_view> at(uint64_t from, size_t n)
    {
        if (n > WindowBytes || from > m_source.size() || n > m_source.size() - from)
            return std::nullopt;
        if (from < m_start || from + n > m_start + m_bytes.size()) {
            // Reads are small, as most of what the walk wants is a trailer
            // and the header of the record before it; they reach back from
            // the range wanted, where the walk goes next.
            const uint64_t end = from + n, reach = std::max<uint64_t>(n, WalkReadBytes);
            m_start = end > reach ? end - reach : 0;
            m_bytes.resize(static_cast<size_t>(end - m_start));
            if (!m_source.read(m_start, m_bytes.size(), m_bytes.data())) {
                m_bytes.clear();
                m_start = 0;
                return std::nullopt;
            }
        }
        return std::string_view(m_bytes).substr(static_cast<size_t>(from - m_start), n);
    }

private:
    const JournalSource& m_source;
    uint64_t m_start = 0;
    std::string m_bytes;
};

RecordWalk::RecordWalk(const JournalSource& source)
    : m_source(source)
    , m_window(std::make_unique<Window>(source))
    , m_end(source.size())
{
}

RecordWalk::~RecordWalk() = default;

std::optional<RecordSpan> RecordWalk::recordEndingAt(uint64_t end)
{
    if (end < TrailerSize + 8)
        return std::nullopt;
    const auto trailerBytes = m_window->at(end - TrailerSize, TrailerSize);
    const std::optional<Trailer> trailer = trailerBytes ? ParseTrailer(*trailerBytes) : std::nullopt;
    if (!trailer || trailer->length > end || trailer->length < TrailerSize + 8)
        return std::nullopt;
    RecordSpan span;
    span.start = end - trailer->length;
    span.end = end;
    const auto head = m_window->at(
        span.start, static_cast<size_t>(std::min<uint64_t>(MaxHeader, trailer->length - TrailerSize)));
    if (!head)
        return std::nullopt;
    const size_t lineEnd = head->find('\n');
    if (lineEnd == std::string_view::npos)
        return std::nullopt;
    std::string_view words[5];
    std::string_view text = head->substr(0, lineEnd);
    size_t count = 0;
    for (; count < 5 && !text.empty(); ++count) {
        const size_t space = text.find(' ');
        words[count] = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    }
    if (count != 5 || !text.empty() || words[0] != Magic)
        return std::nullopt;
    const auto kind = KindOf(words[1]);
    const auto id = JournalNumber(words[2]), rows = JournalNumber(words[3]), body = JournalNumber(words[4]);
    if (!kind || !id || !rows || !body)
        return std::nullopt;
    span.kind = *kind;
    span.id = *id;
    span.count = *rows;
    span.bodyStart = span.start + lineEnd + 1;
    if (*body != span.end - TrailerSize - span.bodyStart || span.bodyStart > span.end - TrailerSize)
        return std::nullopt;
    span.bodyEnd = span.bodyStart + *body;
    // Each kind's body has the size its count allows.
    const bool sized = (IsPlan(span.kind) && *body / RowFixed >= span.count)
        || (span.kind == RecordKind::Close && *body == span.count)
        || (span.kind == RecordKind::Undo && *body / 5 >= span.count)
        || (span.kind == RecordKind::Forget && *body == 0 && span.count == 0);
    return sized ? std::optional(span) : std::nullopt;
}

std::optional<RecordSpan> RecordWalk::previous()
{
    if (m_end == 0)
        return std::nullopt;
    if (auto span = recordEndingAt(m_end)) {
        m_end = span->start;
        return span;
    }
    // Not a whole record: look further back for the end of one.
    m_damaged = true;
    uint64_t below = m_end;
    while (below > 0) {
        const uint64_t from = below > WindowBytes ? below - WindowBytes : 0;
        const auto bytes = m_window->at(from, static_cast<size_t>(below - from));
        if (!bytes)
            break;
        const size_t newline = bytes->rfind('\n');
        if (newline == std::string_view::npos) {
            below = from;
            continue;
        }
        const uint64_t at = from + newline;
        if (auto span = recordEndingAt(at + 1)) {
            m_end = span->start;
            return span;
        }
        below = at;
    }
    m_end = 0;
    return std::nullopt;
}

bool Intact(const JournalSource& source, const RecordSpan& span)
{
    return ReadBody(source, span, [](PieceReader& in) {
        while (!in.atEnd())
            if (!in.take(in.buffered() ? in.buffered() : 1))
                return false;
        return true;
    });
}

std::optional<std::vector<PlannedRename>> ReadPlan(const JournalSource& source, const RecordSpan& span)
{
    std::vector<PlannedRename> plan;
    const bool whole = IsPlan(span.kind) && ReadBody(source, span, [&](PieceReader& in) {
        plan.reserve(
            static_cast<size_t>(std::min<uint64_t>(span.count, (span.bodyEnd - span.bodyStart) / RowFixed)));
        for (uint64_t i = 0; i < span.count; ++i) {
            const auto fixed = in.take(RowFixed);
            if (!fixed)
                return false;
            PlannedRename row;
            row.id = IdentityAt(fixed->data(), true);
            row.folder = IdentityAt(fixed->data() + 48, false);
            const uint64_t fromLength = Le(fixed->data() + 80, 4), toLength = Le(fixed->data() + 84, 4);
            if (fromLength > MaxPath || toLength > MaxPath)
                return false;
            const auto from = in.take(static_cast<size_t>(fromLength));
            if (!from)
                return false;
            row.from.assign(*from);
            const auto to = in.take(static_cast<size_t>(toLength));
            if (!to)
                return false;
            row.to.assign(*to);
            plan.push_back(std::move(row));
        }
        return true;
    });
    return whole ? std::optional(std::move(plan)) : std::nullopt;
}

std::optional<std::vector<RowOutcome>> ReadClose(const JournalSource& source, const RecordSpan& span)
{
    std::vector<RowOutcome> outcomes;
    const bool whole = span.kind == RecordKind::Close && ReadBody(source, span, [&](PieceReader& in) {
        outcomes.reserve(static_cast<size_t>(span.count));
        while (!in.atEnd()) {
            const size_t n
                = static_cast<size_t>(std::min<uint64_t>(span.count - outcomes.size(), WindowBytes));
            const auto piece = in.take(n);
            if (!piece)
                return false;
            for (const char c : *piece)
                outcomes.push_back(IsOutcome(c) ? RowOutcome(c) : RowOutcome::Failed);
        }
        return outcomes.size() == span.count;
    });
    return whole ? std::optional(std::move(outcomes)) : std::nullopt;
}

std::optional<std::vector<UndoneRow>> ReadUndo(const JournalSource& source, const RecordSpan& span)
{
    std::vector<UndoneRow> rows;
    const bool whole = span.kind == RecordKind::Undo && ReadBody(source, span, [&](PieceReader& in) {
        for (uint64_t i = 0; i < span.count; ++i) {
            const auto fixed = in.take(5);
            if (!fixed || !IsOutcome((*fixed)[0]))
                return false;
            const RowOutcome outcome = RowOutcome((*fixed)[0]);
            const uint64_t length = Le(fixed->data() + 1, 4);
            const auto path = length <= MaxPath ? in.take(static_cast<size_t>(length)) : std::nullopt;
            if (!path)
                return false;
            rows.push_back({ std::string(*path), outcome });
        }
        return true;
    });
    return whole ? std::optional(std::move(rows)) : std::nullopt;
}

std::vector<JournalBatch> ReadJournal(std::string_view bytes)
{
    const BytesSource source(bytes);
    RecordWalk walk(source);
    std::vector<RecordSpan> spans;
    while (const auto span = walk.previous())
        spans.push_back(*span);
    std::reverse(spans.begin(), spans.end());
    std::vector<JournalBatch> batches;
    std::map<uint64_t, size_t> byId;
    for (const RecordSpan& span : spans) {
        if (IsPlan(span.kind)) {
            auto plan = ReadPlan(source, span);
            if (!plan)
                continue;
            // A batch taken up again after a stop goes on with its plan
            // written anew; any other plan begins a batch.
            const auto known = span.kind == RecordKind::Resume ? byId.find(span.id) : byId.end();
            JournalBatch& batch = known != byId.end() ? batches[known->second] : batches.emplace_back();
            if (known == byId.end()) {
                byId[span.id] = batches.size() - 1;
                batch.id = span.id;
            }
            batch.plan = std::move(*plan);
            batch.closed = false;
            batch.outcomes.clear();
            continue;
        }
        const auto it = byId.find(span.id);
        if (it == byId.end())
            continue;
        JournalBatch& batch = batches[it->second];
        if (span.kind == RecordKind::Close) {
            auto outcomes = ReadClose(source, span);
            if (outcomes && outcomes->size() == batch.plan.size()) {
                batch.closed = true;
                batch.outcomes = std::move(*outcomes);
            }
        } else if (span.kind == RecordKind::Undo) {
            if (auto rows = ReadUndo(source, span))
                batch.undos.push_back(std::move(*rows));
        } else if (Intact(source, span)) {
            batch.forgotten = true;
        }
    }
    return batches;
}

} // namespace core
