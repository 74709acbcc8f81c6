/*
 * Takes the current row off the list and tells when row commands may run; the view and status are
 * refreshed after the table has changed.
 */
#include "core/RowEditing.h"

#include "core/Status.h"

namespace core {

void DeleteCurrentRow(ListContext list)
{
    FileTable& table = list.table;
    if (table.isConverted()) {
        list.dialogs.inform("変換後の削除は意味がありません。", "確認");
        return;
    }
    // Row 0 holds no data, so a count of 2 means one data row.
    if (table.rowCount() > 2) {
        const int last = table.rowCount() - 1;
        table.moveRow(table.currentRow(), last);
        table.setRowCount(last);
    } else {
        table.blankRow(1);
    }
    list.view.tableChanged();
    RefreshStatus(table, list.state, list.view);
}

bool RowCommandsEnabled(const FileTable& table)
{
    return !table.cell(FileTable::Name, table.currentRow()).empty() && !table.isConverted();
}

} // namespace core
