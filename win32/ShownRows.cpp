#include "win32/ShownRows.h"

#include <algorithm>

namespace win32face {

void ShownRows::keep(int first, int count, uint64_t textsVersion, const CellText& text)
{
    // Kept first: should the copy fail, the grid draws blank cells rather
    // than read a table another thread changes.
    m_kept = true;
    if (m_copied && m_tableVersion == m_table.version() && m_textsVersion == textsVersion
        && m_rowCount == m_table.rowCount() && m_currentRow == m_table.currentRow()
        && m_first == std::max(first, 0) && m_count == count)
        return;
    m_copied = false;
    m_cells.clear();
    m_rowCount = m_table.rowCount();
    m_currentRow = m_table.currentRow();
    m_first = std::max(first, 0);
    const int last = std::min(m_first + std::max(count, 0), m_rowCount);
    std::vector<std::wstring> cells;
    cells.reserve(static_cast<size_t>(std::max(last - m_first, 0)) * core::FileTable::ColumnCount);
    for (int row = m_first; row < last; ++row)
        for (int column = 0; column < core::FileTable::ColumnCount; ++column)
            cells.push_back(text(column, row));
    m_cells = std::move(cells);
    m_count = count;
    m_tableVersion = m_table.version();
    m_textsVersion = textsVersion;
    m_copied = true;
}

void ShownRows::release()
{
    // The copy stays for the next keep(), which the next call of a long
    // command makes while nothing changed (its cells are a page, or a list
    // of up to a few thousand rows).
    m_kept = false;
}

const std::wstring& ShownRows::cell(int column, int row) const
{
    const size_t index
        = static_cast<size_t>(row - m_first) * core::FileTable::ColumnCount + static_cast<size_t>(column);
    if (row < m_first || column < 0 || column >= core::FileTable::ColumnCount || index >= m_cells.size())
        return m_blank;
    return m_cells[index];
}

} // namespace win32face
