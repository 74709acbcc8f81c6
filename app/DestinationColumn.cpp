/*
 * Adapts one column's eliding and tooltips to the DarkSide state. The state is asked for at each
 * paint and tooltip through the given function, which therefore must not be empty, and no copy of
 * it can go stale.
 */
#include "app/DestinationColumn.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

DestinationColumn::DestinationColumn(std::function<bool()> darkSideOn, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_darkSideOn(std::move(darkSideOn))
{
}

void DestinationColumn::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // With DarkSide off, the view's own elide mode stands.
    if (m_darkSideOn())
        option->textElideMode = Qt::ElideMiddle;
}

bool DestinationColumn::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !m_darkSideOn() || index.data(Qt::ToolTipRole).isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty()) {
        // Otherwise the tooltip of a neighbouring cell could stay up over an empty one.
        QToolTip::hideText();
        return false;
    }
    QToolTip::showText(event->globalPos(), text, view);
    return true;
}
