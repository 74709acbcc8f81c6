#pragma once

#include <QStyledItemDelegate>

#include <functional>

// How SG1's column 2 draws its cells while DarkSide is on, when they hold
// where each file went: a path too long for the column is cut in its middle,
// so its end (the destination and the name, which tell the rows apart)
// stays in view, and the cell's tooltip shows the whole path. A cell whose
// model gives a tooltip of its own (a mark's reason) keeps it. With
// DarkSide off the column draws as every other one.
class DestinationColumn : public QStyledItemDelegate {
public:
    DestinationColumn(std::function<bool()> darkSideOn, QObject* parent);

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    std::function<bool()> m_darkSideOn;
};
