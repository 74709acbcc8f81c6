#pragma once

#include "core/FileTable.h"
#include "core/ListState.h"
#include "core/ListView.h"

#include <string>

namespace core {

// The two texts of the status bar for the table as it stands.
struct StatusTexts {
    std::string folderPanel; // "ﾌｫﾙﾀﾞ " + Folder
    std::string countPanel; // FileCount + "ﾌｧｲﾙ"
};

// Recomputes Folder (the folder part of cell (3, 1)) and FileCount
// (R - 1, one less when the list is empty) and returns the panel texts.
StatusTexts ComputeStatus(const FileTable& table, ListState& state);

// Blanks every data row and sets R to 2: one blank data row is left.
void EmptyTable(FileTable& table);

// Empties the table and puts the preview into its no-picture state. The
// status line stays until the next RefreshStatus.
void ClearTable(FileTable& table, ListView& view);

// Recomputes and shows the status, then refreshes the preview.
void RefreshStatus(const FileTable& table, ListState& state, ListView& view);

} // namespace core
