#pragma once

#include "core/RowFailure.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The one store of the file list: five text columns, row 0 the header,
// rows 1 to R - 1 one file each, in renaming order. Cells are bytes.
// An empty list is one blank data row, never zero rows (R >= 2 always).
class FileTable {
public:
    static constexpr int ColumnCount = 5;
    enum Column : int {
        Handle = 0, // blank; the drag handle
        Name = 1, // "変換前": the name part of the full path
        Result = 2, // "変換後"/"移動先": new name, full path after a move, or a mark
        Path = 3, // hidden: the full path as loaded
        DateKey = 4, // hidden: yyyy/MM/dd hh:mm:ss
    };

    // One row's five cells. The handle cell is blank by definition and takes
    // no storage, which keeps a list of a hundred thousand files 3 MB lighter.
    class Row {
    public:
        Row() = default;
        // The cells in column order; the handle cell must be blank.
        Row(std::string_view handle, std::string name, std::string result, std::string path,
            std::string dateKey);

        // The text of a column; the handle column reads blank.
        const std::string& operator[](int column) const;
        // Sets a column's text; the handle column takes only the blank text.
        void set(int column, std::string text);

        bool operator==(const Row&) const = default;

    private:
        std::array<std::string, ColumnCount - 1> m_stored; // columns 1 to 4
    };

    FileTable();

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    // A larger count appends blank rows, a smaller one drops rows from the bottom.
    // Counts below 2 are raised to 2.
    void setRowCount(int count);

    const std::string& cell(int column, int row) const { return m_rows.at(row)[column]; }
    // A new result (column 2) drops the failure kept for the old one.
    void setCell(int column, int row, std::string text);
    const Row& row(int r) const { return m_rows.at(r); }
    void setRow(int r, Row row);
    void blankRow(int r) { setRow(r, Row {}); }

    // Writes a mark into column 2 together with why the row failed.
    void setFailed(int row, std::string_view mark, RowFailure failure);
    // Why the last command failed on row r's file and where that left the
    // file; null unless column 2 holds a mark that a command wrote. It moves
    // with the row when rows are moved or reordered.
    const RowFailure* failure(int row) const;

    // Moves row `from` to position `to` (data rows only); the rows between shift by one.
    void moveRow(int from, int to);

    // Puts the data rows in a new order: data row i (counted from 0) becomes
    // the row that was data row order[i]. `order` is a permutation of them.
    void reorderDataRows(const std::vector<uint32_t>& order);

    // Direct access to the data rows (1 to R - 1) for commands that reorder them.
    // Taking them counts as a change.
    std::vector<Row>::iterator dataBegin();
    std::vector<Row>::iterator dataEnd() { return m_rows.end(); }

    // Changes with every change of the rows or their cells (not of the
    // current row): equal versions mean an unchanged table.
    uint64_t version() const { return m_version; }

    // The row with the cursor; always a data row.
    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int row);

    // The list holds no file: cell (1, 1) is blank.
    bool isEmpty() const { return cell(Name, 1).empty(); }
    // The table shows a conversion's (or a move's) result: cell (2, 1) is not blank.
    bool isConverted() const { return !cell(Result, 1).empty(); }

private:
    // Clears the failure kept for row r.
    void dropFailure(int row);
    void changed();

    std::vector<Row> m_rows;
    // One entry per row once any row has failed, none before: a list that
    // never failed pays nothing for it. Failures are never changed once kept.
    std::vector<std::shared_ptr<const RowFailure>> m_failures;
    int m_currentRow = 1;
    uint64_t m_version = 0;
};

} // namespace core
