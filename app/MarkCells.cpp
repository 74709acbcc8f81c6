#include "app/MarkCells.h"

#include "core/Marks.h"

#include <QBrush>
#include <QColor>

namespace app {

QVariant MarkCellData(const core::FileTable& table, int row, int role)
{
    if (!core::IsMark(table.cell(core::FileTable::Result, row)))
        return {};
    switch (role) {
    case Qt::ForegroundRole:
        return QBrush(QColor(0xb0, 0x00, 0x00));
    case Qt::BackgroundRole:
        return QBrush(QColor(0xff, 0xe4, 0xe1));
    case Qt::ToolTipRole:
        if (const core::RowFailure* failure = table.failure(row))
            return QString::fromUtf8(core::Explain(failure->reason));
        return {};
    default:
        return {};
    }
}

} // namespace app
