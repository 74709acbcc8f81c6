#include "MarkCells.h"

#include "Marks.h"

#include <QBrush>
#include <QColor>

namespace app {

QVariant MarkCellData(const core::FileTable::Row& row, int role)
{
    if (!core::IsMark(row[core::FileTable::Result]))
        return {};
    switch (role) {
    case Qt::ForegroundRole:
        return QBrush(QColor(0xb0, 0x00, 0x00));
    case Qt::BackgroundRole:
        return QBrush(QColor(0xff, 0xe4, 0xe1));
    case Qt::ToolTipRole:
        if (const core::RowFailure* failure = row.failure())
            return QString::fromUtf8(core::Explain(failure->reason));
        return {};
    default:
        return {};
    }
}

} // namespace app
