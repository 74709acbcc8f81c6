#include "FileTable.h"

#include <algorithm>
#include <stdexcept>

namespace core {

FileTable::FileTable()
    : m_rows(2)
{
}

void FileTable::setRowCount(int count)
{
    m_rows.resize(static_cast<size_t>(std::max(count, 2)));
    m_currentRow = std::min(m_currentRow, rowCount() - 1);
}

void FileTable::moveRow(int from, int to)
{
    if (from < 1 || from >= rowCount() || to < 1 || to >= rowCount())
        throw std::out_of_range("FileTable::moveRow: not a data row");
    auto first = m_rows.begin();
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else if (from > to)
        std::rotate(first + to, first + from, first + from + 1);
}

void FileTable::setCurrentRow(int row)
{
    m_currentRow = std::clamp(row, 1, rowCount() - 1);
}

} // namespace core
