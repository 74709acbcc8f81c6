#include "Undo.h"

#include "FileLocation.h"
#include "Marks.h"
#include "PlaceFile.h"
#include "Status.h"

namespace core {

void UndoAll(ListContext list)
{
    if (!list.dialogs.confirm("全ての変更を元に戻します。よろしいですか？", "アンドゥ"))
        return;
    FileTable& table = list.table;
    for (int r = table.rowCount() - 1; r >= 1; --r) {
        if (table.cell(FileTable::Result, r).empty())
            continue;
        const std::optional<std::string> current = CurrentLocation(table, r);
        const bool restored = current && PlaceFile(*current, table.cell(FileTable::Path, r));
        table.setCell(FileTable::Result, r, restored ? std::string() : std::string(UndoErrorMark));
    }
    list.hooks.tableChanged();
    RefreshStatus(table, list.state, list.hooks);
}

} // namespace core
