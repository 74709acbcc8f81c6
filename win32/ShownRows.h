#pragma once

#include "core/FileTable.h"

#include <string>
#include <vector>

namespace win32face {

// The cells the grid draws: the table's own, or, while a command's worker
// holds the table, a copy of the rows the grid showed when the worker took
// it. The window takes no input meanwhile, so the grid scrolls nowhere else.
class ShownRows {
public:
    explicit ShownRows(const core::FileTable& table)
        : m_table(table)
    {
    }

    // Keeps `count` table rows from `first` on (those the table has) and the
    // current row; the grid draws them until release().
    void keep(int first, int count);
    void release();
    bool kept() const { return m_kept; }

    int rowCount() const { return m_kept ? m_rowCount : m_table.rowCount(); }
    int currentRow() const { return m_kept ? m_currentRow : m_table.currentRow(); }
    // A cell; blank for a row that was not kept.
    const std::string& cell(int column, int row) const;

private:
    const core::FileTable& m_table;
    bool m_kept = false;
    int m_first = 0;
    int m_rowCount = 0;
    int m_currentRow = 0;
    std::vector<std::string> m_cells; // row by row, every column
    std::string m_blank;
};

} // namespace win32face
