#include "FileLocation.h"

#include "Marks.h"
#include "PathParts.h"

namespace core {

std::optional<std::string> CurrentLocation(const FileTable& table, int row)
{
    const std::string& loaded = table.cell(FileTable::Path, row);
    const std::string& result = table.cell(FileTable::Result, row);
    if (loaded.empty() || IsMark(result))
        return std::nullopt;
    if (result.empty())
        return loaded;
    if (!FolderPart(result).empty())
        return result;
    return FolderPart(loaded) + result;
}

} // namespace core
