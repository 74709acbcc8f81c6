#include "FileTable.h"

#include <algorithm>
#include <stdexcept>

namespace core {

namespace {

const std::string Blank;

void CheckColumn(int column)
{
    if (column < 0 || column >= FileTable::ColumnCount)
        throw std::out_of_range("FileTable: no such column");
}

} // namespace

FileTable::Row::Row(std::string_view handle, std::string name, std::string result, std::string path,
    std::string dateKey)
    : m_stored { std::move(name), std::move(result), std::move(path), std::move(dateKey) }
{
    if (!handle.empty())
        throw std::invalid_argument("FileTable: the handle cell holds no text");
}

const std::string& FileTable::Row::operator[](int column) const
{
    CheckColumn(column);
    return column == Handle ? Blank : m_stored[size_t(column - 1)];
}

void FileTable::Row::set(int column, std::string text)
{
    CheckColumn(column);
    if (column != Handle)
        m_stored[size_t(column - 1)] = std::move(text);
    else if (!text.empty())
        throw std::invalid_argument("FileTable: the handle cell holds no text");
    if (column == Result)
        m_failure.reset();
}

void FileTable::Row::setFailure(RowFailure failure)
{
    m_failure = std::make_unique<RowFailure>(std::move(failure));
}

FileTable::Row::Row(const Row& other)
    : m_stored(other.m_stored)
    , m_failure(other.m_failure ? std::make_unique<RowFailure>(*other.m_failure) : nullptr)
{
}

FileTable::Row& FileTable::Row::operator=(const Row& other)
{
    if (this != &other)
        *this = Row(other);
    return *this;
}

bool FileTable::Row::operator==(const Row& other) const
{
    if (m_stored != other.m_stored || !m_failure != !other.m_failure)
        return false;
    return !m_failure || *m_failure == *other.m_failure;
}

void FileTable::setFailed(int row, std::string_view mark, RowFailure failure)
{
    Row& target = m_rows.at(row);
    target.set(Result, std::string(mark));
    target.setFailure(std::move(failure));
}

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

void FileTable::reorderDataRows(const std::vector<uint32_t>& order)
{
    if (order.size() != m_rows.size() - 1)
        throw std::invalid_argument("FileTable::reorderDataRows: not one entry per data row");
    std::vector<Row> rows;
    rows.reserve(m_rows.size());
    rows.push_back(std::move(m_rows[0]));
    for (const uint32_t from : order)
        rows.push_back(std::move(m_rows.at(from + 1)));
    m_rows.swap(rows);
}

void FileTable::setCurrentRow(int row)
{
    m_currentRow = std::clamp(row, 1, rowCount() - 1);
}

} // namespace core
