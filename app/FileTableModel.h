#pragma once

#include "core/FileTable.h"

#include <QAbstractTableModel>

class PlannedNames;

// Shows a core::FileTable in SG1. Row 0 of the table is the horizontal
// header; data row r of the table is model row r - 1. Cells are bytes,
// shown through QString::fromLocal8Bit; nothing flows back.
//
// The commands change the table behind the model's back, then call
// refresh() once, so the view re-reads the table once per command.
class FileTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit FileTableModel(core::FileTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The table changed: one reset when its row count changed, otherwise one
    // dataChanged over every cell (which keeps the view's place and cursor).
    void refresh();
    // One data row (table numbering) changed.
    void refreshRow(int tableRow);
    // The header text of one column (row 0 of the table) changed.
    void refreshHeader(int column);
    // Moves data row `from` to `to` (table numbering) with all five cells,
    // as one layout change.
    void moveDataRow(int from, int to);

    // Column 2 shows the planned names where its cells are blank; the
    // planned names follow every change the model reports.
    void setPlannedNames(PlannedNames* planned);
    // Every cell of one column is to be drawn again.
    void refreshColumn(int column);

private:
    core::FileTable& m_table;
    // The row count last reported, so the model stays consistent while the
    // table is being changed and until refresh() is called.
    int m_rows;
    PlannedNames* m_planned = nullptr;
};
