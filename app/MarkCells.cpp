/*
 * Answers a Qt view's request for one role of a marked cell by converting the mark's plain colours
 * and reason text into Qt values.
 */
#include "app/MarkCells.h"

#include "shell/MarkCells.h"

#include <QBrush>
#include <QColor>

namespace app {

namespace {

QBrush BrushOf(shell::Rgb colour)
{
    return QBrush(QColor(colour.red, colour.green, colour.blue));
}

} // namespace

QVariant MarkCellData(const core::FileTable& table, int row, int role)
{
    const std::optional<shell::MarkCellView> mark = shell::MarkCellOf(table, row);
    if (!mark)
        return {};
    switch (role) {
    case Qt::ForegroundRole:
        return BrushOf(mark->text);
    case Qt::BackgroundRole:
        return BrushOf(mark->background);
    case Qt::ToolTipRole:
        // A mark without a reason gives an invalid value, the same answer as for a role not
        // handled here.
        if (mark->reason.empty())
            return {};
        return QString::fromUtf8(mark->reason.data(), static_cast<qsizetype>(mark->reason.size()));
    default:
        return {};
    }
}

} // namespace app
