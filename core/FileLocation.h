#pragma once

#include "core/FileTable.h"

#include <optional>
#include <string>

namespace core {

// Where the file of a data row is now, read from its cells:
// - column 2 blank: the path it was loaded from (column 3);
// - column 2 a path with a folder part (written by a DarkSide move): that path;
// - column 2 a bare name (written by the conversion): that name in the folder
//   of column 3, never in the process's current folder;
// - column 2 a mark: where the failed command left the file, when the row
//   keeps that; otherwise unknown;
// - a row without a file (column 3 blank): unknown.
std::optional<std::string> CurrentLocation(const FileTable& table, int row);

} // namespace core
