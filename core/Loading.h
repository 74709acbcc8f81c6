#pragma once

#include "core/ListContext.h"

#include <string>
#include <vector>

namespace core {

// Every load reports its progress through the given progress before each file;
// stopped there, the list keeps the rows entered so far.

// Fills data row r from a full path: its name part, a blank result, the
// path as given and its date key.
void FillRow(FileTable& table, int r, std::string path);

// The open-dialog load: asks before clearing a non-empty table (No changes
// nothing), shows the dialog, and enters the chosen files. A table cleared
// and then cancelled stays empty.
void LoadFromOpenDialog(ListContext list);

// The drop load: replaces the table in every state without a question.
// The status is refreshed also when nothing arrived. The paths move into
// the table.
void LoadDroppedPaths(ListContext list, std::vector<std::string> paths);

// The command-line load: one row per argument, a relative one made absolute
// against the working folder, its folder part resolved as the shell reaches
// it and its name kept byte for byte, so that every later command finds the
// file wherever the process stands. No status refresh.
void LoadCommandLine(
    FileTable& table, ListView& view, Progress& progress, const std::vector<std::string>& arguments);

} // namespace core
