#pragma once

#include "shell/PlanRows.h"

#include <QObject>
#include <QVariant>

#include <functional>

class QAction;
class QLineEdit;
class QMenu;

// The View menu's option that shows, while the list is not converted, each
// row's planned new name in column 2 in a muted colour, and the renames
// that will fail in red with the reason as the tooltip (shell::PlanRows
// decides what each row shows). Only the rows the grid asks for are
// planned, once per keystroke in the side panel.
class PlannedNames : public QObject {
    Q_OBJECT

public:
    // `hidden` tells when nothing is shown besides a converted list (DarkSide on).
    PlannedNames(const core::FileTable& table, QLineEdit& fixedString, QLineEdit& startNumber,
        QLineEdit& digitCount, std::function<bool()> hidden, QObject* parent = nullptr);

    // The checkable menu item, placed in `menu` before `before`.
    QAction* addMenuItem(QMenu& menu, QAction* before);

    bool isShown() const;
    void setShown(bool shown);

    // While a long command runs the table changes under the view: it shows nothing.
    void setSuspended(bool suspended);

    // Column 2 of table row r for a role, or an invalid value where the
    // table's own cell is to be shown.
    QVariant data(int tableRow, int role);

    // The table's rows or cells changed.
    void tableChanged() { m_rows.tableChanged(); }

    // Where the numbering steps come from (plain numbering without one);
    // they are asked again after every change of the table.
    void setNumbering(std::function<core::NumberSteps()> steps);
    // The numbering rule changed: the plan is made and drawn again.
    void numberingChanged();
    // DarkSide started or ended, which hides or shows the plan: column 2 is
    // drawn again.
    void hiddenChanged();

signals:
    // Column 2 must be drawn again.
    void columnChanged();

private:
    void readFields();

    const core::FileTable& m_table;
    QLineEdit& m_fixedString;
    QLineEdit& m_startNumber;
    QLineEdit& m_digitCount;
    std::function<bool()> m_hidden;
    shell::PlanRows m_rows;
    QAction* m_item = nullptr;
};
