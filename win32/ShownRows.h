#pragma once

#include "core/FileTable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace win32face {

// What the grid draws while a command's worker holds the table: a copy of
// the texts of the rows it showed when the worker took the table, the row
// count and the current row. The window takes no input meanwhile, so the
// grid scrolls nowhere else. Released, it is the table's own again.
class ShownRows {
public:
    // A cell's text as the grid shows it (table column and row).
    using CellText = std::function<std::wstring(int column, int row)>;

    explicit ShownRows(const core::FileTable& table)
        : m_table(table)
    {
    }

    // Keeps the texts of `count` table rows from `first` on (those the
    // table has) and the current row; the grid draws them until release().
    // `textsVersion` counts the changes of what `text` gives besides the
    // table's own: the copy kept last serves again while neither it nor the
    // table, the rows asked for and the current row have changed since.
    void keep(int first, int count, uint64_t textsVersion, const CellText& text);
    void release();
    bool kept() const { return m_kept; }

    int rowCount() const { return m_kept ? m_rowCount : m_table.rowCount(); }
    int currentRow() const { return m_kept ? m_currentRow : m_table.currentRow(); }
    // A kept cell; blank for a row that was not kept.
    const std::wstring& cell(int column, int row) const;

private:
    const core::FileTable& m_table;
    bool m_kept = false;
    // What the cells were copied from; m_copied is false while none are held.
    bool m_copied = false;
    uint64_t m_tableVersion = 0;
    uint64_t m_textsVersion = 0;
    int m_count = 0;
    int m_first = 0;
    int m_rowCount = 0;
    int m_currentRow = 0;
    std::vector<std::wstring> m_cells; // row by row, every column
    std::wstring m_blank;
};

} // namespace win32face
