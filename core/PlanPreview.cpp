#include "core/PlanPreview.h"

#include "core/NewName.h"
#include "core/PathParts.h"
#include "platform/DurableFile.h"

#include <algorithm>
#include <climits>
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

} // namespace

// Rows grouped by what their new path shares besides the digits: the
// folder and the extension (the fixed string is the same for all rows).
// Neighbouring rows mostly share both, so a row is first compared with the
// one above. Listed paths are found by hash, compared with the live cells;
// that map is made only when a planned name turns out to be taken.
struct PlanPreview::Index {
    int rowCount = 0;
    std::vector<uint32_t> groupOfRow; // entry r - 1
    std::vector<uint32_t> firstOfGroup; // offsets into members, one past the last group too
    std::vector<int> members; // rows by group, ascending within a group
    std::unordered_multimap<size_t, int> rowsByPathHash;

    explicit Index(const FileTable& table)
        : rowCount(table.rowCount())
    {
        const int rows = table.rowCount() - 1;
        std::unordered_map<std::string, uint32_t> groups;
        groupOfRow.resize(static_cast<size_t>(rows));
        std::string_view lastFolder, lastExtension;
        uint32_t lastGroup = 0;
        std::string key;
        for (int r = 1; r <= rows; ++r) {
            const std::string& path = table.cell(FileTable::Path, r);
            const std::string& name = table.cell(FileTable::Name, r);
            const size_t dot = name.find('.');
            const std::string_view extension
                = dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot);
            const bool sameFolder = r > 1 && path.size() > lastFolder.size() && path.starts_with(lastFolder)
                && path.find('/', lastFolder.size()) == std::string::npos;
            if (!sameFolder || extension != lastExtension) {
                key = FolderPart(path);
                lastFolder = std::string_view(path).substr(0, key.size());
                key += '\0';
                key += extension;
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

    // The listed row whose loaded path is `path`, or 0.
    int rowOfPath(const FileTable& table, const std::string& path)
    {
        if (rowsByPathHash.empty()) {
            rowsByPathHash.reserve(groupOfRow.size());
            for (int r = 1; r < rowCount; ++r)
                rowsByPathHash.emplace(std::hash<std::string> {}(table.cell(FileTable::Path, r)), r);
        }
        const auto [first, last] = rowsByPathHash.equal_range(std::hash<std::string> {}(path));
        for (auto it = first; it != last; ++it)
            if (table.cell(FileTable::Path, it->second) == path)
                return it->second;
        return 0;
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
    m_rows.clear();
}

void PlanPreview::setSteps(NumberSteps steps)
{
    m_steps = std::move(steps);
    m_rows.clear();
}

void PlanPreview::setScheme(std::optional<NamingScheme> scheme)
{
    m_scheme = std::move(scheme);
    m_rows.clear();
}

PlanPreview::Index& PlanPreview::index()
{
    if (!m_index || m_index->rowCount != m_table.rowCount())
        m_index = std::make_unique<Index>(m_table);
    return *m_index;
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

PlannedRow PlanPreview::plan(int r)
{
    const RenamePlan plan(m_table, *m_scheme, m_steps);
    PlannedRow row { plan.newName(r) };
    if (!IsNameInFolder(row.newName)) {
        row.fault = PlanFault::NotAName;
        return row;
    }
    if (const int earlier = earlierRowWithSamePath(plan, r)) {
        row.fault = PlanFault::SameAsEarlierRow;
        row.otherRow = earlier;
        return row;
    }

    const std::string& source = m_table.cell(FileTable::Path, r);
    const std::string target = plan.targetPath(r, row.newName);
    if (target == source)
        return row;
    const auto taken = platform::IdentityOf(target);
    // The same file under another spelling: the rename has nothing to do.
    if (!taken || platform::IdentityOf(source) == taken)
        return row;
    // A listed file above has been renamed away by the time this row's turn
    // comes; one below still holds the name.
    const int holder = index().rowOfPath(m_table, target);
    if (holder > r) {
        row.fault = PlanFault::TakenByLaterRow;
        row.otherRow = holder;
    } else if (holder == 0) {
        row.fault = PlanFault::Taken;
    }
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
