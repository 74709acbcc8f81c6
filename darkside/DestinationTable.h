#pragma once

#include "core/DarkSideMove.h"

#include <QAbstractTableModel>

#include <array>
#include <string>

// The nine DarkSide destinations as the model of SG2: three columns and ten
// rows, row 0 the headers ("", "ディレクトリ", "説明") and column 0 the digit
// of each row. Row n belongs to the digit key n. Cells hold bytes; the view
// shows them decoded and an edit stores the edited text encoded again, so a
// directory loaded from the settings file keeps its bytes unless the user
// changes it.
class DestinationTable : public QAbstractTableModel {
    Q_OBJECT
public:
    // The header row and one row per digit key.
    static constexpr int Rows = core::DestinationKeys + 1;
    static constexpr int Columns = 3;
    enum Column : int { Digit = 0, Directory = 1, Description = 2 };

    explicit DestinationTable(QObject* parent = nullptr);

    // Cell access in bytes; cells outside the grid read as empty and
    // writes to them are ignored.
    std::string cell(int column, int row) const;
    void setCell(int column, int row, std::string text);

    // Only the directory and description cells of rows 1 to 9 are editable.
    static bool isEditable(int column, int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    static bool inside(int column, int row);

    std::array<std::array<std::string, Columns>, Rows> m_cells;
};
