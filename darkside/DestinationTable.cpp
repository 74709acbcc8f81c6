/*
 * Keeps the destination grid as bytes and serves it to a Qt view, decoding for display and
 * encoding on edit. An edit enters through setData, which turns away fixed cells and unchanged
 * text and passes the rest to setCell, where the cells are written and the view is told. setCell
 * itself checks only the bounds, which lets the owning window fill in the headers and digits that
 * a user cannot edit.
 */
#include "darkside/DestinationTable.h"

#include <QApplication>
#include <QPalette>

DestinationTable::DestinationTable(QObject* parent)
    : QAbstractTableModel(parent)
{
}

bool DestinationTable::inside(int column, int row)
{
    return column >= 0 && column < Columns && row >= 0 && row < Rows;
}

bool DestinationTable::isEditable(int column, int row)
{
    return row >= 1 && row < Rows && (column == Directory || column == Description);
}

std::string DestinationTable::cell(int column, int row) const
{
    // The arguments come column first, but m_cells is indexed by row first.
    return inside(column, row) ? m_cells[row][column] : std::string();
}

void DestinationTable::setCell(int column, int row, std::string text)
{
    if (!inside(column, row))
        return;
    m_cells[row][column] = std::move(text);
    const QModelIndex changed = index(row, column);
    // Sent after the cell is stored, because a view may call data() at once in answer to the
    // signal.
    emit dataChanged(changed, changed, { Qt::DisplayRole, Qt::EditRole });
}

int DestinationTable::rowCount(const QModelIndex& parent) const
{
    // In a flat table a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : Rows;
}

int DestinationTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QVariant DestinationTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !inside(index.column(), index.row()))
        return {};
    const std::string& text = m_cells[index.row()][index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
    case Qt::BackgroundRole:
        // The header row and the digit column look like fixed cells.
        if (!isEditable(index.column(), index.row()))
            return QApplication::palette().button();
        return {};
    default:
        return {};
    }
}

bool DestinationTable::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !isEditable(index.column(), index.row()))
        return false;
    const QString edited = value.toString();
    // An editor closed without a change hands back the decoded text; keep the
    // original bytes then, as decoding is not reversible for every byte string.
    if (edited == data(index, Qt::EditRole).toString())
        return true;
    const QByteArray bytes = edited.toLocal8Bit();
    setCell(index.column(), index.row(), std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    return true;
}

Qt::ItemFlags DestinationTable::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (isEditable(index.column(), index.row()))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    // Fixed cells stay enabled but can be neither selected nor edited.
    return Qt::ItemIsEnabled;
}
