#pragma once

#include <QTableView>

// The grid SG1: a view of the file table, rows 16 pixels high, whole-row
// selection, no editing, a vertical scroll bar only. Its row numbers are
// the table's (1 is the first data row).
//
// It raises clicked() the way the grid's click event is raised: for a
// click on a row and for every move of the current row by the keyboard
// (Home and End go to the first and last row) or by a right click, which
// makes its row current before the popup menu opens;
// selectRow(row) is the program's move, which raises nothing (its caller
// raises the event itself). Dragging a row by its column-0 handle and
// releasing it over another row asks for the move with rowMoveRequested().
class FileGrid : public QTableView {
    Q_OBJECT

public:
    explicit FileGrid(QWidget* parent = nullptr);

    // The table row of the view's cursor, 0 when there is none.
    int currentTableRow() const;
    // Puts the cursor on a table row without raising clicked().
    void selectTableRow(int row);

    // The table row at a point of the viewport, or 0 outside the data rows.
    int tableRowAt(const QPoint& viewportPoint) const;

    // Whether the key being handled repeats a key held down.
    bool keyHeld() const { return m_keyHeld; }

signals:
    // The grid's click event.
    void clicked();
    // The cursor moved to another table row, by the user or the program.
    void currentTableRowChanged(int row);
    // A character typed while the grid has the focus (one byte of the
    // narrow encoding).
    void keyPressed(char key);
    // The user dragged table row `from` by its handle and dropped it on `to`.
    void rowMoveRequested(int from, int to);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    // A typed letter does not jump to a matching row.
    void keyboardSearch(const QString& search) override;

private:
    bool m_programMove = false;
    bool m_keyHeld = false;
    bool m_mousePress = false;
    int m_dragRow = 0; // the table row held by its handle, 0 when none
};
