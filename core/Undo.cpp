/*
 * Walks the rows last to first, works out where each changed file is now, puts it back at its
 * loaded path and records the outcome in the row. The outcomes are also collected for the batch
 * journal, and view and status are refreshed once, after the last row.
 */
#include "core/Undo.h"

#include "core/FileLocation.h"
#include "core/Marks.h"
#include "core/PlaceFile.h"
#include "core/Status.h"

namespace core {

void UndoAll(ListContext list)
{
    if (!list.dialogs.confirm("全ての変更を元に戻します。よろしいですか？", "アンドゥ"))
        return;
    FileTable& table = list.table;
    BatchJournal& journal = list.journal;
    // DarkSide moves are not journaled, nor their undo.
    const bool journaled = journal.active() && !list.modes.darkSideOn();
    std::vector<UndoneRow> undone;
    Progress& progress = list.progress;
    const size_t total = static_cast<size_t>(table.rowCount() - 1);
    for (size_t done = 0; done < total; ++done) {
        if (!progress.step(done, total))
            break;
        // With 4 rows, done = 0, 1, 2 gives r = 3, 2, 1.
        const int r = table.rowCount() - 1 - static_cast<int>(done);
        if (table.cell(FileTable::Result, r).empty())
            continue;
        const std::optional<std::string> current = CurrentLocation(table, r);
        const std::string& loaded = table.cell(FileTable::Path, r);
        const std::optional<FailReason> failure
            = current ? PlaceFileFailure(*current, loaded) : std::optional(FailReason::Unlocated);
        if (failure)
            // The row keeps where the file still is, so a second undo can try again.
            table.setFailed(r, UndoErrorMark, { *failure, current.value_or(std::string()) });
        else
            table.setCell(FileTable::Result, r, std::string());
        // Rows with a blank column 2 were skipped above, so the journal gets only rows that were
        // tried, and after a stop only those reached.
        if (journaled)
            undone.push_back({ loaded, failure ? RowOutcome::Failed : RowOutcome::Done });
    }
    progress.finish();
    if (journaled)
        journal.undone(undone);
    list.view.tableChanged();
    RefreshStatus(table, list.state, list.view);
}

} // namespace core
