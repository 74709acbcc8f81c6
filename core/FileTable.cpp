/*
 * Holds the rows of the list and, in a parallel vector, the failures kept for them; that vector
 * stays empty until setFailed first sizes it. moveRow, reorderDataRows and setRowCount treat both
 * vectors alike, and writing a result or a whole row drops the failure of that row. The methods
 * that alter rows take a new version through changed() before they do their work, so even a call
 * that then throws has raised it.
 */
#include "core/FileTable.h"

#include <algorithm>
#include <stdexcept>

namespace core {

namespace {

    const std::string Blank;

    // How many rows ahead a reordering asks for the row it will move.
    constexpr size_t ReorderLookahead = 6;

    void CheckColumn(int column)
    {
        if (column < 0 || column >= FileTable::ColumnCount)
            throw std::out_of_range("FileTable: no such column");
    }

} // namespace

FileTable::Row::Row(
    std::string_view handle, std::string name, std::string result, std::string path, std::string dateKey)
    : m_stored { std::move(name), std::move(result), std::move(path), std::move(dateKey) }
{
    if (!handle.empty())
        throw std::invalid_argument("FileTable: the handle cell holds no text");
}

const std::string& FileTable::Row::operator[](int column) const
{
    CheckColumn(column);
    // The handle has no slot, so column n is stored at n - 1: Path, column 3, is m_stored[2].
    return column == Handle ? Blank : m_stored[size_t(column - 1)];
}

void FileTable::Row::set(int column, std::string text)
{
    CheckColumn(column);
    if (column != Handle)
        m_stored[size_t(column - 1)] = std::move(text);
    else if (!text.empty())
        throw std::invalid_argument("FileTable: the handle cell holds no text");
}

// The header and one blank data row, so that cell (1, 1) exists for isEmpty() from the start.
FileTable::FileTable()
    : m_rows(2)
{
    changed();
}

void FileTable::changed()
{
    // One count for every table, so that no two states of any table share a version.
    static uint64_t last = 0;
    m_version = ++last;
}

std::vector<FileTable::Row>::iterator FileTable::dataBegin()
{
    // Counted when the iterator is handed out, as writes through it go unnoticed; one kept for
    // later changes does not raise the version again.
    changed();
    return m_rows.begin() + 1;
}

void FileTable::setCell(int column, int row, std::string text)
{
    changed();
    m_rows.at(row).set(column, std::move(text));
    if (column == Result)
        dropFailure(row);
}

void FileTable::setRow(int r, Row row)
{
    changed();
    m_rows.at(r) = std::move(row);
    dropFailure(r);
}

void FileTable::setFailed(int row, std::string_view mark, RowFailure failure)
{
    changed();
    // at() throws for a row outside the table, negative ones included, before the failures are
    // resized and indexed.
    m_rows.at(row).set(Result, std::string(mark));
    m_failures.resize(m_rows.size());
    m_failures[static_cast<size_t>(row)] = std::make_shared<const RowFailure>(std::move(failure));
}

const RowFailure* FileTable::failure(int row) const
{
    // Called for its range check alone: without it a bad row would read as one that has not
    // failed.
    static_cast<void>(m_rows.at(row));
    return static_cast<size_t>(row) < m_failures.size() ? m_failures[static_cast<size_t>(row)].get()
                                                        : nullptr;
}

void FileTable::dropFailure(int row)
{
    if (static_cast<size_t>(row) < m_failures.size())
        m_failures[static_cast<size_t>(row)].reset();
}

void FileTable::setRowCount(int count)
{
    changed();
    m_rows.resize(static_cast<size_t>(std::max(count, 2)));
    if (!m_failures.empty())
        m_failures.resize(m_rows.size());
    // With at least two rows left, this stays on a data row: current row 7 in a table cut to 4
    // rows becomes 3.
    m_currentRow = std::min(m_currentRow, rowCount() - 1);
}

void FileTable::moveRow(int from, int to)
{
    changed();
    if (from < 1 || from >= rowCount() || to < 1 || to >= rowCount())
        throw std::out_of_range("FileTable::moveRow: not a data row");
    // Moving row 2 to 4 turns A B C D into A C D B, and moving 4 to 2 turns it into A D B C. Equal
    // positions change nothing.
    const auto rotate = [&](auto first) {
        if (from < to)
            std::rotate(first + from, first + from + 1, first + to + 1);
        else if (from > to)
            std::rotate(first + to, first + from, first + from + 1);
    };
    rotate(m_rows.begin());
    if (!m_failures.empty())
        rotate(m_failures.begin());
}

void FileTable::reorderDataRows(const std::vector<uint32_t>& order)
{
    changed();
    // The caller owes a permutation, which the length alone does not prove: a row named twice
    // would be taken again after its text had moved out.
    if (order.size() != m_rows.size() - 1)
        throw std::invalid_argument("FileTable::reorderDataRows: not one entry per data row");
    std::vector<Row> rows;
    rows.reserve(m_rows.size());
    rows.push_back(std::move(m_rows[0]));
    for (size_t i = 0; i < order.size(); ++i) {
        // The rows are taken in a scattered order: ask for one a few steps
        // ahead, all its cache lines, while this one moves.
        if (i + ReorderLookahead < order.size() && order[i + ReorderLookahead] + 1u < m_rows.size()) {
            const char* ahead = reinterpret_cast<const char*>(&m_rows[order[i + ReorderLookahead] + 1u]);
            for (size_t line = 0; line < sizeof(Row); line += 64)
                __builtin_prefetch(ahead + line);
        }
        // The + 1 steps over the header: order {2, 0, 1} makes old row 3 the new row 1.
        rows.push_back(std::move(m_rows.at(order[i] + 1)));
    }
    m_rows.swap(rows);
    if (!m_failures.empty()) {
        // Slot 0 belongs to the header and stays null.
        std::vector<std::shared_ptr<const RowFailure>> failures(m_failures.size());
        for (size_t i = 0; i < order.size(); ++i)
            failures[i + 1] = std::move(m_failures[order[i] + 1]);
        m_failures.swap(failures);
    }
}

void FileTable::setCurrentRow(int row)
{
    m_currentRow = std::clamp(row, 1, rowCount() - 1);
}

} // namespace core
