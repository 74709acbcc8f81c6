/*
 * Derives the status line's two texts from the table, leaving folder and count in the shared list
 * state; the emptying functions leave that state alone.
 */
#include "core/Status.h"

#include "core/PathParts.h"

namespace core {

StatusTexts ComputeStatus(const FileTable& table, ListState& state)
{
    state.Folder = FolderPart(table.cell(FileTable::Path, 1));
    // Row 0 holds no file: 4 rows give 3 files, an empty list's 2 rows give 0.
    state.FileCount = table.rowCount() - 1 - (table.isEmpty() ? 1 : 0);
    return { "ﾌｫﾙﾀﾞ " + state.Folder, std::to_string(state.FileCount) + "ﾌｧｲﾙ" };
}

void EmptyTable(FileTable& table)
{
    table.setRowCount(2);
    table.blankRow(1);
}

void ClearTable(FileTable& table, ListView& view)
{
    EmptyTable(table);
    view.clearImage();
}

void RefreshStatus(const FileTable& table, ListState& state, ListView& view)
{
    const StatusTexts texts = ComputeStatus(table, state);
    view.showStatus(texts.folderPanel, texts.countPanel);
    view.showSelectedImage();
}

} // namespace core
