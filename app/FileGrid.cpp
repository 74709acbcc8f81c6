#include "app/FileGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

FileGrid::FileGrid(QWidget* parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    // Fixed sections: the view never asks 100,000 rows for their size.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(16);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setFixedHeight(17);
}

int FileGrid::currentTableRow() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() + 1 : 0;
}

void FileGrid::selectTableRow(int row)
{
    if (!model() || row < 1 || row > model()->rowCount())
        return;
    m_programMove = true;
    const QModelIndex index = model()->index(row - 1, 1);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_programMove = false;
}

int FileGrid::tableRowAt(const QPoint& viewportPoint) const
{
    const int row = rowAt(viewportPoint.y());
    return row < 0 ? 0 : row + 1;
}

void FileGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (!current.isValid() || current.row() == previous.row())
        return;
    emit currentTableRowChanged(current.row() + 1);
    // A mouse press raises the click event itself, once, when it ends.
    if (!m_programMove && !m_mousePress)
        emit clicked();
}

void FileGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A right click makes its row current before the popup menu opens, so
    // the menu's commands act on the row under the pointer. It neither
    // drags nor stretches a selection.
    if (event->button() == Qt::RightButton && index.isValid())
        selectionModel()->setCurrentIndex(
            model()->index(index.row(), 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    m_mousePress = true;
    QTableView::mousePressEvent(event);
    m_mousePress = false;
    if (!index.isValid())
        return;
    m_dragRow = index.column() == 0 ? index.row() + 1 : 0;
    emit clicked();
}

void FileGrid::mouseMoveEvent(QMouseEvent* event)
{
    // While a row is held by its handle the selection does not stretch.
    if (m_dragRow != 0) {
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void FileGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const int from = m_dragRow;
    m_dragRow = 0;
    QTableView::mouseReleaseEvent(event);
    if (from == 0 || event->button() != Qt::LeftButton)
        return;
    const int to = tableRowAt(event->position().toPoint());
    if (to != 0 && to != from)
        emit rowMoveRequested(from, to);
}

void FileGrid::keyPressEvent(QKeyEvent* event)
{
    m_keyHeld = event->isAutoRepeat();
    const QByteArray key = event->text().toLocal8Bit();
    if (key.size() == 1)
        emit keyPressed(key[0]);
    QTableView::keyPressEvent(event);
    m_keyHeld = false;
}

QModelIndex FileGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Home and End go to the first and last row, as the arrow keys go up
    // and down, rather than to the first and last column.
    if ((action == MoveHome || action == MoveEnd) && model() && model()->rowCount() > 0) {
        const int column = currentIndex().isValid() ? currentIndex().column() : 1;
        return model()->index(action == MoveHome ? 0 : model()->rowCount() - 1, column);
    }
    return QTableView::moveCursor(action, modifiers);
}

void FileGrid::keyboardSearch(const QString&) { }
