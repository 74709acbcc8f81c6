#pragma once

#include "core/ListContext.h"

namespace core {

// After one question, puts every file the table records as changed back at
// its loaded path (column 3): renamed files and files moved by DarkSide
// keys alike. Rows go from the bottom up, the reverse of the conversion, so
// a name that a later row took is free again when an earlier row needs it.
// Success blanks column 2; a file that cannot be located (a mark with no
// place kept, an empty row) or not restored gets the undo error mark, and
// the row keeps where the file still is, so that the next undo tries again.
// A row a command failed on whose file stayed at its loaded path is restored
// in place. Blank rows are skipped. Progress is reported before each row;
// a stop leaves the rows not reached as they were.
void UndoAll(ListContext list);

} // namespace core
