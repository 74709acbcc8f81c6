#pragma once

#include "core/ListContext.h"

namespace core {

// Takes the current row off the list (the file is not touched): the rows
// below move up one; the only row left becomes a blank row. Refused with a
// notice on a converted list.
void DeleteCurrentRow(ListContext list); // KD1Click

// Whether the row commands (delete, the sorts) may run: the current row
// holds a file name and the list is not converted.
bool RowCommandsEnabled(const FileTable& table); // KE1Click

} // namespace core
