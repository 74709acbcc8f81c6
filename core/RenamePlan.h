#pragma once

#include "core/FileTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace core {

// The three side-panel inputs of a conversion, already read as numbers.
struct NamingScheme {
    std::string fixed; // Edit1, used exactly as typed
    int32_t start = 1; // Edit2
    int32_t digitCount = 3; // Edit3
};

// The scheme the conversion would read from the three field texts: a start
// number that is not an integer (an empty field included) counts as 1; a
// digit count that is not an integer gives no scheme (the conversion stops
// with an error there).
std::optional<NamingScheme> SchemeOfFields(
    std::string fixed, const std::string& start, const std::string& digits);

// Which step of the numbering each data row takes. Plain numbering gives
// row r step r - 1, so the numbers run start, start + 1, ... down the table.
// An index built once per table may let several rows share one step (and so
// one number); rows of one step are kept together for the reverse look-up.
class NumberSteps {
public:
    // Plain numbering.
    NumberSteps() = default;
    // stepOfRow[i] is the step of data row i + 1. Steps need not be dense.
    explicit NumberSteps(std::vector<uint32_t> stepOfRow);

    bool isPlain() const { return m_stepOfRow.empty(); }

    // The step of data row r (1 to dataRows).
    uint32_t of(int r) const
    {
        return isPlain() ? static_cast<uint32_t>(r - 1) : m_stepOfRow[static_cast<size_t>(r - 1)];
    }

    // One more than the highest step in use among `dataRows` rows.
    uint32_t count(int dataRows) const;

    // Calls f(r) for every data row r of step k until f returns true;
    // returns whether it did.
    template <class F> bool anyRowOf(uint32_t k, int dataRows, F f) const
    {
        if (isPlain())
            return k < static_cast<uint32_t>(dataRows) && f(static_cast<int>(k) + 1);
        if (k + 1 >= m_firstOfStep.size())
            return false;
        for (uint32_t i = m_firstOfStep[k]; i < m_firstOfStep[k + 1]; ++i)
            if (f(m_rowsByStep[i]))
                return true;
        return false;
    }

private:
    std::vector<uint32_t> m_stepOfRow;
    std::vector<uint32_t> m_firstOfStep; // offsets into m_rowsByStep, one past the last step too
    std::vector<int> m_rowsByStep; // data rows ordered by step
};

// Whether a planned new name names an entry of the file's own folder and
// nothing outside it: the fixed string is typed freely and may hold "../" or
// "/", and a digit count of 0 with an empty fixed string can leave nothing.
// On Windows a name must also keep to its rules (IsWindowsFileName): no
// backslash, colon or other refused character, no device name, no trailing
// dot or blank.
bool IsNameInFolder(const std::string& name);

// The number of step k: start + k, wrapping around at the ends of the signed
// 32-bit range instead of overflowing, as the running number does.
int32_t NumberOfStep(int32_t start, uint32_t k);

// What a conversion of `table` with `scheme` will do to each row, worked
// out without touching any file. Every query costs O(1) for the row asked
// about, so a view can plan only the rows it shows. The plan reads the table
// as it is: it must not outlive a change of the table or of the steps.
class RenamePlan {
public:
    RenamePlan(const FileTable& table, NamingScheme scheme, const NumberSteps& steps);
    // Plain numbering.
    RenamePlan(const FileTable& table, NamingScheme scheme);

    const FileTable& table() const { return m_table; }
    const NamingScheme& scheme() const { return m_scheme; }
    const NumberSteps& steps() const { return m_steps; }
    int dataRows() const { return m_table.rowCount() - 1; }

    // Row r's number and new name (MakeNewName of the scheme and cell (1, r)).
    int32_t number(int r) const;
    std::string newName(int r) const;
    // The full path row r's file is renamed to: its loaded folder and new name.
    std::string targetPath(int r) const;
    // The same for a caller that has the row's new name already.
    std::string targetPath(int r, const std::string& newName) const;

private:
    const FileTable& m_table;
    NamingScheme m_scheme;
    const NumberSteps& m_steps;
};

} // namespace core
