#pragma once

#include "core/ListContext.h"

namespace core {

// What a row is sorted by: its name (column 1), or its date key (column 4)
// followed directly by its name.
enum class SortBy { Name, Date };

// Puts the data rows in ascending order of their sort texts under the
// locale's case-insensitive collation (see SortKeyMaker); texts that collate
// equal are ordered by their bytes. Rows move whole; the current row keeps
// its number. O(N log N), with one sort key per row.
void OrderRows(FileTable& table, SortBy by);

// The sort commands: order the rows, then read every file's date key afresh,
// and refresh the view and the status.
void SortByName(ListContext list); // KS2Click
void SortByDate(ListContext list); // K6Click

} // namespace core
