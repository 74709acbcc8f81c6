#include "core/PlanPreview.h"

#include "core/NameRules.h"
#include "core/NewName.h"
#include "core/PathParts.h"
#include "platform/DurableFile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <functional>

namespace core {

namespace {

    // Rows kept planned at most; a view shows a few dozen, scrolling adds more.
    constexpr size_t MaxPlannedRows = 4096;

    // The digits MakeNewName gives a number: two rows of one folder and one
    // extension get the same path exactly when their digits are equal.
    std::string Digits(int32_t number, int32_t digitCount)
    {
        return MakeNewName(std::string(), number, digitCount, std::string());
    }

    int64_t FloorMod(int64_t a, int64_t m)
    {
        const int64_t r = a % m;
        return r < 0 ? r + m : r;
    }

    // Calls f(k) for each step k < count whose number m has m ≡ target (mod
    // period), until f returns true. The numbers of the steps run up from
    // `start` and wrap once past the top of the 32-bit range, so they form at
    // most two runs of consecutive numbers; each run is walked by the period.
    bool ForStepsWithResidue(
        int32_t start, uint64_t count, int64_t period, int64_t target, const std::function<bool(uint64_t)>& f)
    {
        const uint64_t untilWrap = static_cast<uint64_t>(int64_t(INT32_MAX) - start + 1);
        const struct {
            int64_t firstNumber;
            uint64_t firstStep;
            uint64_t steps;
        } runs[] = {
            { start, 0, std::min(count, untilWrap) },
            { INT32_MIN, untilWrap, count > untilWrap ? count - untilWrap : 0 },
        };
        for (const auto& run : runs) {
            if (run.steps == 0)
                continue;
            const int64_t last = run.firstNumber + static_cast<int64_t>(run.steps) - 1;
            for (int64_t m = run.firstNumber + FloorMod(target - run.firstNumber, period); m <= last;
                 m += period)
                if (f(run.firstStep + static_cast<uint64_t>(m - run.firstNumber)))
                    return true;
        }
        return false;
    }

    // The digits MakeNewName gives a number, packed four bits a character
    // (never zero, so the length shows): at most sixteen characters, the
    // five zeros and a signed 32-bit number. Equal texts give equal codes.
    uint64_t DigitsCode(int32_t number, int32_t digitCount)
    {
        char padded[16] = { '0', '0', '0', '0', '0' };
        const char* end = std::to_chars(padded + 5, padded + sizeof padded, number).ptr;
        if (digitCount <= 0)
            return 0;
        const auto keep = std::min<int64_t>(digitCount, end - padded);
        uint64_t code = 0;
        for (const char* c = end - keep; c != end; ++c)
            code = code << 4 | (*c == '-' ? 11u : static_cast<unsigned>(*c - '0') + 1);
        return code;
    }

    // The code of a text that could be a number's digits, or none.
    std::optional<uint64_t> CodeOfText(std::string_view text)
    {
        if (text.size() > 16)
            return std::nullopt;
        uint64_t code = 0;
        for (const char c : text) {
            if (c != '-' && (c < '0' || c > '9'))
                return std::nullopt;
            code = code << 4 | (c == '-' ? 11u : static_cast<unsigned>(c - '0') + 1);
        }
        return code;
    }

    // Names that differ only in letter case are one name on Windows: there
    // the groups' keys are folded.
    void FoldOnWindows([[maybe_unused]] std::string& key)
    {
        if constexpr (HostSyntax != PathSyntax::Posix)
            FoldLetterCase(key);
    }

    // A path a new name can give: the group (folder and extension) and the digits.
    struct TargetKey {
        uint32_t group;
        uint64_t digits;
        bool operator==(const TargetKey&) const = default;
    };

    uint64_t Mix(const TargetKey& key)
    {
        return (key.digits * 0x9E3779B97F4A7C15ull ^ key.group) * 0xFF51AFD7ED558CCDull;
    }

    struct TargetKeyHash {
        size_t operator()(const TargetKey& key) const { return static_cast<size_t>(Mix(key) >> 16); }
    };

    // A listed file a new name could name, and who has that path so far in
    // the in-order pass.
    struct Holder {
        TargetKey key {};
        int row = 0; // 0 for an empty slot
        int occupant = 0; // the row whose file is at the path by now, or 0
        bool kept = false; // the occupant is the holder itself, which failed
    };

    // The holders in one flat table, open addressing: the in-order pass
    // looks every row up, and most look-ups find nothing.
    class HolderTable {
    public:
        // `holders` by key; of two with one key the first is kept.
        explicit HolderTable(const std::vector<std::pair<TargetKey, int>>& holders)
        {
            if (holders.empty())
                return;
            size_t capacity = 16;
            while (capacity < 2 * holders.size())
                capacity *= 2;
            m_slots.resize(capacity);
            for (const auto& [key, row] : holders) {
                Holder& slot = slotOf(key);
                if (slot.row == 0)
                    slot = Holder { key, row };
            }
        }
        bool empty() const { return m_slots.empty(); }
        Holder* find(const TargetKey& key)
        {
            if (m_slots.empty())
                return nullptr;
            Holder& slot = slotOf(key);
            return slot.row ? &slot : nullptr;
        }
        // Every path back with its holder, before a pass.
        void reset()
        {
            for (Holder& slot : m_slots)
                slot.occupant = 0, slot.kept = false;
        }

        // Asks for the key's slot to be read ahead, while other rows are looked up.
        void prefetch(const TargetKey& key) const
        {
            if (!m_slots.empty())
                __builtin_prefetch(&m_slots[home(key)]);
        }

    private:
        size_t home(const TargetKey& key) const
        {
            return static_cast<size_t>(Mix(key) >> 20) & (m_slots.size() - 1);
        }
        Holder& slotOf(const TargetKey& key)
        {
            const size_t mask = m_slots.size() - 1;
            size_t i = home(key);
            while (m_slots[i].row != 0 && !(m_slots[i].key == key))
                i = (i + 1) & mask;
            return m_slots[i];
        }

        std::vector<Holder> m_slots;
    };

    // What the in-order pass found for one row it settled.
    struct Verdict {
        PlanFault fault = PlanFault::None;
        bool settled = false;
        int otherRow = 0;
    };

} // namespace

// Rows grouped by what their new path shares besides the digits: the
// folder and the extension (the fixed string is the same for all rows).
// Neighbouring rows mostly share both, so a row is first compared with the
// one above.
struct PlanPreview::Index {
    int rowCount = 0;
    std::vector<uint32_t> groupOfRow; // entry r - 1
    std::vector<uint32_t> firstOfGroup; // offsets into members, one past the last group too
    std::vector<int> members; // rows by group, ascending within a group
    std::unordered_map<std::string, uint32_t> groups; // folder, NUL, extension
    bool rowsWithoutFile = false;

    explicit Index(const FileTable& table)
        : rowCount(table.rowCount())
    {
        const int rows = table.rowCount() - 1;
        groupOfRow.resize(static_cast<size_t>(rows));
        std::string_view lastFolder, lastExtension;
        uint32_t lastGroup = 0;
        std::string key;
        for (int r = 1; r <= rows; ++r) {
            const std::string& path = table.cell(FileTable::Path, r);
            const std::string& name = table.cell(FileTable::Name, r);
            rowsWithoutFile |= path.empty();
            const size_t dot = name.find('.');
            const std::string_view extension
                = dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot);
            const bool sameFolder = r > 1 && path.size() > lastFolder.size() && path.starts_with(lastFolder)
                && path.find_first_of(HostSeparators, lastFolder.size()) == std::string::npos;
            if (!sameFolder || extension != lastExtension) {
                key = FolderPart(path);
                lastFolder = std::string_view(path).substr(0, key.size());
                key += '\0';
                key += extension;
                FoldOnWindows(key);
                lastGroup = groups.try_emplace(key, static_cast<uint32_t>(groups.size())).first->second;
                lastExtension = extension;
            }
            groupOfRow[static_cast<size_t>(r - 1)] = lastGroup;
        }
        firstOfGroup.assign(groups.size() + 1, 0);
        for (uint32_t g : groupOfRow)
            ++firstOfGroup[g + 1];
        for (size_t g = 1; g < firstOfGroup.size(); ++g)
            firstOfGroup[g] += firstOfGroup[g - 1];
        members.resize(groupOfRow.size());
        std::vector<uint32_t> next(firstOfGroup.begin(), firstOfGroup.end() - 1);
        for (int r = 1; r <= rows; ++r)
            members[next[groupOfRow[static_cast<size_t>(r - 1)]]++] = r;
    }

    uint32_t groupOf(int r) const { return groupOfRow[static_cast<size_t>(r - 1)]; }
};

// The rows whose new path is the loaded path of a listed file, settled in
// table order as the conversion meets them. The holders (listed names of
// the form fixed string, digits, extension) are read once per fixed string;
// the pass runs once per scheme and steps, and only when there are any.
struct PlanPreview::Chains {
    std::string fixed;
    HolderTable holders { {} };
    bool settled = false;
    std::vector<Verdict> verdicts; // entry r - 1; empty without holders

    const Verdict* verdict(int r) const
    {
        if (verdicts.empty() || !verdicts[static_cast<size_t>(r - 1)].settled)
            return nullptr;
        return &verdicts[static_cast<size_t>(r - 1)];
    }
};

PlanPreview::PlanPreview(const FileTable& table)
    : m_table(table)
{
}

PlanPreview::~PlanPreview() = default;

void PlanPreview::tableChanged()
{
    m_index.reset();
    m_chains.reset();
    m_rows.clear();
}

void PlanPreview::setSteps(NumberSteps steps)
{
    m_steps = std::move(steps);
    if (m_chains)
        m_chains->settled = false;
    m_rows.clear();
}

void PlanPreview::setScheme(std::optional<NamingScheme> scheme)
{
    m_scheme = std::move(scheme);
    if (m_chains)
        m_chains->settled = false;
    m_rows.clear();
}

PlanPreview::Index& PlanPreview::index()
{
    if (!m_index || m_index->rowCount != m_table.rowCount()) {
        m_index = std::make_unique<Index>(m_table);
        m_chains.reset();
    }
    return *m_index;
}

PlanPreview::Chains& PlanPreview::chains()
{
    const Index& idx = index();
    const std::string& fixed = m_scheme->fixed;
    if (!m_chains || m_chains->fixed != fixed) {
        m_chains = std::make_unique<Chains>();
        m_chains->fixed = fixed;
        std::vector<std::pair<TargetKey, int>> holders;
        std::string key;
        for (int h = 1; h < m_table.rowCount(); ++h) {
            const std::string& path = m_table.cell(FileTable::Path, h);
            const std::string_view name = std::string_view(path).substr(FolderPart(path).size());
            const bool prefixed
                = HostSyntax == PathSyntax::Posix ? name.starts_with(fixed) : StartsWithFolded(name, fixed);
            if (!prefixed || !IsNameInFolder(std::string(name)))
                continue;
            const std::string_view rest = name.substr(fixed.size());
            const size_t dot = rest.find('.');
            const std::optional<uint64_t> digits = CodeOfText(rest.substr(0, dot));
            if (!digits)
                continue;
            const std::string_view extension = dot == std::string_view::npos ? "" : rest.substr(dot);
            // Mostly the row's own group: the name is its cell and the
            // fixed string holds no dot.
            const std::string& cell = m_table.cell(FileTable::Name, h);
            const size_t ownDot = cell.find('.');
            uint32_t group = idx.groupOf(h);
            if (cell != name
                || extension != (ownDot == std::string::npos ? "" : std::string_view(cell).substr(ownDot))) {
                key.assign(path, 0, path.size() - name.size());
                key += '\0';
                key += extension;
                FoldOnWindows(key);
                const auto found = idx.groups.find(key);
                if (found == idx.groups.end())
                    continue; // no row's new name can be this path
                group = found->second;
            }
            holders.emplace_back(TargetKey { group, *digits }, h);
        }
        m_chains->holders = HolderTable(holders);
    }
    Chains& chains = *m_chains;
    if (chains.settled)
        return chains;
    chains.settled = true;
    chains.verdicts.clear();
    if (chains.holders.empty())
        return chains;
    chains.holders.reset();
    const RenamePlan plan(m_table, *m_scheme, m_steps);
    const int rows = plan.dataRows();
    chains.verdicts.assign(static_cast<size_t>(rows), Verdict {});
    const int32_t digitCount = m_scheme->digitCount;
    const auto succeeds = [&](int s) {
        if (const Verdict* v = chains.verdict(s))
            return v->fault == PlanFault::None;
        return planAlone(plan, s).fault == PlanFault::None;
    };
    const auto keyOf = [&](int r) {
        return TargetKey { idx.groupOf(r), DigitsCode(plan.number(r), digitCount) };
    };
    // Most look-ups miss the cache: each row's slot is asked for a few rows ahead.
    constexpr int Ahead = 16;
    TargetKey ahead[Ahead];
    for (int r = 1; r <= std::min(rows, Ahead); ++r)
        chains.holders.prefetch(ahead[r % Ahead] = keyOf(r));
    for (int r = 1; r <= rows; ++r) {
        const TargetKey key = ahead[r % Ahead];
        if (r + Ahead <= rows)
            chains.holders.prefetch(ahead[r % Ahead] = keyOf(r + Ahead));
        Holder* found = chains.holders.find(key);
        if (!found || (idx.rowsWithoutFile && m_table.cell(FileTable::Path, r).empty()))
            continue;
        Holder& holder = *found;
        Verdict& verdict = chains.verdicts[static_cast<size_t>(r - 1)];
        verdict.settled = true;
        if (r < holder.row) {
            verdict = { PlanFault::TakenByLaterRow, true, holder.row };
        } else if (r == holder.row) {
            holder.occupant = r; // it already has its new name and keeps it
        } else if (holder.occupant) {
            verdict = holder.kept ? Verdict { PlanFault::KeptByFailedRow, true, holder.row }
                                  : Verdict { PlanFault::SameAsEarlierRow, true, holder.occupant };
        } else if (succeeds(holder.row)) {
            holder.occupant = r; // the holder has moved away by now
        } else {
            holder.occupant = holder.row;
            holder.kept = true;
            verdict = { PlanFault::KeptByFailedRow, true, holder.row };
        }
    }
    return chains;
}

const PlannedRow* PlanPreview::row(int r)
{
    if (!m_scheme || m_table.isEmpty() || m_table.isConverted() || r < 1 || r >= m_table.rowCount())
        return nullptr;
    if (m_index && m_index->rowCount != m_table.rowCount())
        tableChanged();
    if (const auto it = m_rows.find(r); it != m_rows.end())
        return &it->second;
    if (m_rows.size() >= MaxPlannedRows)
        m_rows.clear();
    return &m_rows.emplace(r, plan(r)).first->second;
}

size_t PlanPreview::failingRows()
{
    if (!m_scheme || m_table.isEmpty() || m_table.isConverted())
        return 0;
    if (m_index && m_index->rowCount != m_table.rowCount())
        tableChanged();
    const Chains& settled = chains();
    const Index& idx = index();
    const RenamePlan plan(m_table, *m_scheme, m_steps);
    // The rows on their own, as planAlone sees them, with the earlier rows'
    // paths kept in a set rather than looked for row by row.
    std::unordered_map<TargetKey, int, TargetKeyHash> firstWithPath;
    size_t failing = 0;
    for (int r = 1; r <= plan.dataRows(); ++r) {
        if (const Verdict* v = settled.verdict(r)) {
            failing += v->fault != PlanFault::None;
            continue;
        }
        const std::string& source = m_table.cell(FileTable::Path, r);
        const std::string newName = plan.newName(r);
        if (source.empty() || !IsNameInFolder(newName)) {
            ++failing;
            continue;
        }
        if (!firstWithPath
                 .try_emplace({ idx.groupOf(r), DigitsCode(plan.number(r), m_scheme->digitCount) }, r)
                 .second) {
            ++failing;
            continue;
        }
        const std::string target = plan.targetPath(r, newName);
        if (target == source)
            continue;
        const auto taken = platform::IdentityOf(target);
        failing += taken && platform::IdentityOf(source) != taken;
    }
    return failing;
}

PlannedRow PlanPreview::plan(int r)
{
    const RenamePlan plan(m_table, *m_scheme, m_steps);
    if (const Verdict* v = chains().verdict(r))
        return { plan.newName(r), v->fault, v->otherRow };
    return planAlone(plan, r);
}

PlannedRow PlanPreview::planAlone(const RenamePlan& plan, int r)
{
    PlannedRow row { plan.newName(r) };
    const std::string& source = m_table.cell(FileTable::Path, r);
    if (source.empty()) {
        row.fault = PlanFault::NoFile;
        return row;
    }
    if (!IsNameInFolder(row.newName)) {
        row.fault = PlanFault::NotAName;
        return row;
    }
    if (const int earlier = earlierRowWithSamePath(plan, r)) {
        row.fault = PlanFault::SameAsEarlierRow;
        row.otherRow = earlier;
        return row;
    }
    // No listed file has the path (the in-order pass settles those rows):
    // whatever has it is outside the list.
    const std::string target = plan.targetPath(r, row.newName);
    if (target == source)
        return row;
    const auto taken = platform::IdentityOf(target);
    // The same file under another spelling: the rename has nothing to do.
    if (taken && platform::IdentityOf(source) != taken)
        row.fault = PlanFault::Taken;
    return row;
}

int PlanPreview::earlierRowWithSamePath(const RenamePlan& plan, int r)
{
    const Index& idx = index();
    const uint32_t group = idx.groupOf(r);
    const auto first = idx.members.begin() + idx.firstOfGroup[group];
    const auto before = std::lower_bound(first, idx.members.begin() + idx.firstOfGroup[group + 1], r);
    if (first == before)
        return 0;
    const int32_t digitCount = plan.scheme().digitCount;
    if (digitCount <= 0) // no digits at all: every row of the group gets one path
        return *first;

    const int32_t number = plan.number(r);
    const std::string digits = Digits(number, digitCount);
    // Two numbers share their last D digits when their magnitudes are
    // congruent modulo 10^D, so only numbers m ≡ ±number can collide; with
    // ten digits or more only m = ±number can (the whole number shows).
    const uint64_t steps = plan.steps().count(plan.dataRows());
    int64_t period = int64_t(1) << 34;
    if (digitCount <= 9) {
        period = 1;
        for (int32_t i = 0; i < digitCount; ++i)
            period *= 10;
    }
    const auto earlierRows = static_cast<uint64_t>(before - first);
    if (earlierRows <= 2 * (steps / static_cast<uint64_t>(period) + 1)) {
        for (auto it = first; it != before; ++it)
            if (Digits(plan.number(*it), digitCount) == digits)
                return *it;
        return 0;
    }
    int found = 0;
    // The residue narrows the steps down; the digits themselves decide.
    const auto sameDigitsEarlier = [&](uint64_t k) {
        const auto step = static_cast<uint32_t>(k);
        return plan.steps().anyRowOf(step, plan.dataRows(), [&](int s) {
            if (s >= r || idx.groupOf(s) != group
                || Digits(NumberOfStep(plan.scheme().start, step), digitCount) != digits)
                return false;
            found = s;
            return true;
        });
    };
    for (const int64_t target : { int64_t(number), -int64_t(number) })
        if (ForStepsWithResidue(
                plan.scheme().start, steps, period, FloorMod(target, period), sameDigitsEarlier))
            return found;
    return 0;
}

} // namespace core
