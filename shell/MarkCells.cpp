/*
 * Gives a view only for a result cell that holds a mark, adding the reason when the table has a
 * failure recorded for the row.
 */
#include "shell/MarkCells.h"

#include "core/Marks.h"

namespace shell {

std::optional<MarkCellView> MarkCellOf(const core::FileTable& table, int row)
{
    if (!core::IsMark(table.cell(core::FileTable::Result, row)))
        return std::nullopt;
    MarkCellView view { { 0xb0, 0x00, 0x00 }, { 0xff, 0xe4, 0xe1 }, {} };
    if (const core::RowFailure* failure = table.failure(row))
        view.reason = core::Explain(failure->reason);
    return view;
}

} // namespace shell
