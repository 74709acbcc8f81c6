#include "core/DarkSideMove.h"

#include "core/FileLocation.h"
#include "core/Marks.h"
#include "core/PathParts.h"
#include "core/PlaceFile.h"

#include "platform/Places.h"

namespace core {

namespace {

    // A destination typed without its closing "/" that names a folder means that
    // folder: the file goes into it, never beside it under a glued name. One that
    // names no folder stays as typed, the front of the target's name.
    std::string DestinationFolder(std::string directory)
    {
        if (!directory.empty() && !EndsWithSeparator(directory) && platform::IsFolder(directory))
            directory += SeparatorOf(HostSyntax);
        return directory;
    }

} // namespace

void MoveByKey(ListContext list, const Destinations& destinations, char key)
{
    if (!list.modes.darkSideOn())
        return;
    FileTable& table = list.table;
    const int row = table.currentRow();
    const bool putBack = key == '-';
    std::string folder;
    if (key >= '1' && key < '1' + DestinationKeys)
        folder = DestinationFolder(destinations.directory(key - '0'));
    else if (putBack)
        folder = FolderPart(table.cell(FileTable::Path, row));
    if (folder.empty())
        return;

    const std::string target = folder + table.cell(FileTable::Name, row);
    // A row that shows a mark moves nothing; the place an earlier command
    // kept for its file is only for the undo.
    const RowFailure* before = table.failure(row);
    const bool marked = IsMark(table.cell(FileTable::Result, row));
    const std::optional<std::string> source = marked ? std::nullopt : CurrentLocation(table, row);
    // A large file moving to another device is copied; the user may stop
    // that, and then the row and the selection stay as they were.
    const platform::MoveResult result
        = source ? PlaceFile(*source, target, list.progress) : platform::MoveResult::SourceMissing;
    list.progress.finish();
    if (result == platform::MoveResult::Cancelled)
        return;
    const std::optional<FailReason> failure = !source ? std::optional(FailReason::Unlocated)
        : result == platform::MoveResult::Moved       ? std::nullopt
                                                      : std::optional(ReasonOf(result));
    if (putBack) {
        table.setCell(FileTable::Result, row, std::string());
    } else if (failure) {
        // The file stays where it was; the row keeps that place and the reason.
        std::string stays = source ? *source : before ? before->location : std::string();
        table.setFailed(row, MoveErrorMark, { *failure, std::move(stays) });
    } else {
        table.setCell(FileTable::Result, row, target);
    }
    list.view.rowChanged(row);

    if (table.rowCount() > row + 1) {
        table.setCurrentRow(row + 1);
        list.view.currentRowSelected();
    }
}

} // namespace core
