/*
 * Works out where a row's file is now from its loaded path, its result cell and the failure kept
 * with the row.
 */
#include "core/FileLocation.h"

#include "core/Marks.h"
#include "core/PathParts.h"

namespace core {

std::optional<std::string> CurrentLocation(const FileTable& table, int row)
{
    const FileTable::Row& cells = table.row(row);
    const std::string& loaded = cells[FileTable::Path];
    const std::string& result = cells[FileTable::Result];
    if (loaded.empty())
        return std::nullopt;
    // Tested before the folder part, because a mark is not a file name and must not be joined to
    // the loaded folder.
    if (IsMark(result)) {
        // The command that wrote the mark knew where it left the file.
        if (const RowFailure* failure = table.failure(row); failure && !failure->location.empty())
            return failure->location;
        return std::nullopt;
    }
    if (result.empty())
        return loaded;
    if (!FolderPart(result).empty())
        return result;
    // "/a/x.jpg" with the result "y.jpg" gives "/a/y.jpg".
    return FolderPart(loaded) + result;
}

} // namespace core
