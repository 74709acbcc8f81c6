/*
 * Turns the field texts and the table's cells into the numbers, names and paths of a rename.
 * SchemeOfFields makes the scheme and NumberSteps gives each row its step; RenamePlan then goes
 * from step to number, to new name, to target path. It stores no results, so each query reads the
 * table as it stands.
 */
#include "core/RenamePlan.h"

#include "core/Integers.h"
#include "core/NewName.h"
#include "core/NameRules.h"
#include "core/PathParts.h"

#include <algorithm>

namespace core {

NumberSteps::NumberSteps(std::vector<uint32_t> stepOfRow)
    : m_stepOfRow(std::move(stepOfRow))
{
    // Returning here leaves the vectors empty, which isPlain() takes as plain numbering;
    // max_element below needs at least one entry.
    if (m_stepOfRow.empty())
        return;
    // Counting sort of the rows by step: offsets first, then the rows.
    const uint32_t steps = *std::max_element(m_stepOfRow.begin(), m_stepOfRow.end()) + 1;
    m_firstOfStep.assign(static_cast<size_t>(steps) + 1, 0);
    // Counting one slot up lets the running sum turn slot k into the start of step k: steps 0, 1,
    // 0 give counts 0, 2, 1 and offsets 0, 2, 3.
    for (uint32_t k : m_stepOfRow)
        ++m_firstOfStep[k + 1];
    for (size_t k = 1; k < m_firstOfStep.size(); ++k)
        m_firstOfStep[k] += m_firstOfStep[k - 1];
    m_rowsByStep.resize(m_stepOfRow.size());
    // A copy advances so that the offsets stay intact for anyRowOf. Rows of one step keep table
    // order: steps 0, 1, 0 give rows 1, 3, 2.
    std::vector<uint32_t> next(m_firstOfStep.begin(), m_firstOfStep.end() - 1);
    for (size_t i = 0; i < m_stepOfRow.size(); ++i)
        m_rowsByStep[next[m_stepOfRow[i]]++] = static_cast<int>(i) + 1;
}

uint32_t NumberSteps::count(int dataRows) const
{
    if (isPlain())
        return static_cast<uint32_t>(std::max(dataRows, 0));
    return static_cast<uint32_t>(m_firstOfStep.size() - 1);
}

std::optional<NamingScheme> SchemeOfFields(
    std::string fixed, const std::string& start, const std::string& digits)
{
    const std::optional<int32_t> digitCount = ParseInt32(digits);
    if (!digitCount)
        return std::nullopt;
    return NamingScheme { std::move(fixed), ParseInt32(start).value_or(1), *digitCount };
}

bool IsNameInFolder(const std::string& name)
{
    if (HostSyntax != PathSyntax::Posix)
        return IsWindowsFileName(name);
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\0') == std::string::npos;
}

int32_t NumberOfStep(int32_t start, uint32_t k)
{
    // Unsigned addition wraps where signed overflow would be undefined: 2147483647 with k = 1
    // gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(start) + k);
}

namespace {

    const NumberSteps& PlainSteps()
    {
        // Static because a plan keeps only a reference to its steps; a temporary would be gone
        // before the first query.
        static const NumberSteps plain;
        return plain;
    }

} // namespace

RenamePlan::RenamePlan(const FileTable& table, NamingScheme scheme, const NumberSteps& steps)
    : m_table(table)
    , m_scheme(std::move(scheme))
    , m_steps(steps)
{
}

RenamePlan::RenamePlan(const FileTable& table, NamingScheme scheme)
    : RenamePlan(table, std::move(scheme), PlainSteps())
{
}

int32_t RenamePlan::number(int r) const
{
    return NumberOfStep(m_scheme.start, m_steps.of(r));
}

std::string RenamePlan::newName(int r) const
{
    return MakeNewName(m_scheme.fixed, number(r), m_scheme.digitCount, m_table.cell(FileTable::Name, r));
}

std::string RenamePlan::targetPath(int r) const
{
    return targetPath(r, newName(r));
}

std::string RenamePlan::targetPath(int r, const std::string& newName) const
{
    return FolderPart(m_table.cell(FileTable::Path, r)) + newName;
}

} // namespace core
