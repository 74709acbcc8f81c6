/*
 * Shows the core table to Qt's views. Table row 0 holds the headers, so model row 0 is table row
 * 1. The model keeps the row count it last announced in m_rows, and code that adds or removes
 * table rows must call refresh() to bring the views up to date. Planned names, when set, come
 * before the table's own text in the Result column.
 */
#include "app/FileTableModel.h"

#include "app/MarkCells.h"
#include "app/PlannedNames.h"

FileTableModel::FileTableModel(core::FileTable& table, QObject* parent)
    : QAbstractTableModel(parent)
    , m_table(table)
    , m_rows(table.rowCount() - 1)
{
}

int FileTableModel::rowCount(const QModelIndex& parent) const
{
    // A table model has no rows below a cell, so a valid parent gets 0.
    return parent.isValid() ? 0 : m_rows;
}

int FileTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : core::FileTable::ColumnCount;
}

QVariant FileTableModel::data(const QModelIndex& index, int role) const
{
    // The planned names are asked for every role, by table row. An invalid answer means they have
    // nothing to say here, and the table's cell or mark is used.
    if (m_planned && index.column() == core::FileTable::Result && index.row() < m_rows) {
        QVariant planned = m_planned->data(index.row() + 1, role);
        if (planned.isValid())
            return planned;
    }
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int tableRow = index.row() + 1;
    if (role != Qt::DisplayRole) {
        if (index.column() == core::FileTable::Result && tableRow < m_table.rowCount())
            return app::MarkCellData(m_table, tableRow, role);
        return {};
    }
    // The table can be shorter than m_rows until refresh() runs; such a row reads as blank.
    if (tableRow >= m_table.rowCount())
        return QString();
    return QString::fromLocal8Bit(m_table.cell(index.column(), tableRow));
}

QVariant FileTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= core::FileTable::ColumnCount)
        return {};
    return QString::fromLocal8Bit(m_table.cell(section, 0));
}

Qt::ItemFlags FileTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void FileTableModel::refresh()
{
    // Told before the signals below, because views may read the cells again as soon as those
    // arrive.
    if (m_planned)
        m_planned->tableChanged();
    const int rows = m_table.rowCount() - 1;
    // A changed count needs a reset, which costs the views their selection and current row. With
    // the same count both are kept.
    if (rows != m_rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    emit headerDataChanged(Qt::Horizontal, 0, core::FileTable::ColumnCount - 1);
    emit dataChanged(index(0, 0), index(m_rows - 1, core::FileTable::ColumnCount - 1), { Qt::DisplayRole });
}

void FileTableModel::refreshRow(int tableRow)
{
    // Row 0 is refused here; the header has refreshHeader().
    if (tableRow < 1 || tableRow > m_rows)
        return;
    if (m_planned)
        m_planned->tableChanged();
    emit dataChanged(
        index(tableRow - 1, 0), index(tableRow - 1, core::FileTable::ColumnCount - 1), { Qt::DisplayRole });
}

void FileTableModel::refreshHeader(int column)
{
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void FileTableModel::moveDataRow(int from, int to)
{
    if (from == to)
        return;
    // Must be sent before the table changes, so that views can save what they hold by persistent
    // index. Those indexes are then moved by hand, which keeps the selection and current row on
    // the same files.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_table.moveRow(from, to);
    if (m_planned)
        m_planned->tableChanged();
    // Model rows: the moved row goes from f to t, the rows between shift by one.
    const int f = from - 1;
    const int t = to - 1;
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    // Moving table row 2 to 5 gives f = 1 and t = 4: an index on model row 1 goes to 4, and those
    // on 2, 3 and 4 go to 1, 2 and 3.
    for (const QModelIndex& old : before) {
        int row = old.row();
        if (row == f)
            row = t;
        else if (f < t && row > f && row <= t)
            --row;
        else if (f > t && row >= t && row < f)
            ++row;
        after.push_back(index(row, old.column()));
    }
    // The two lists are matched by position, so each old index needs its entry in after, even when
    // its row is unchanged.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void FileTableModel::setPlannedNames(PlannedNames* planned)
{
    m_planned = planned;
    if (m_planned)
        connect(m_planned, &PlannedNames::columnChanged, this,
            [this] { refreshColumn(core::FileTable::Result); });
}

void FileTableModel::refreshColumn(int column)
{
    // No role list is given, which means every role, since planned names can answer for more than
    // the text. Without rows there is no valid index to send.
    if (m_rows > 0)
        emit dataChanged(index(0, column), index(m_rows - 1, column));
}
