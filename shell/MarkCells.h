#pragma once

#include "core/FileTable.h"
#include "shell/Rgb.h"

#include <optional>
#include <string>

namespace shell {

// How a result cell holding a mark (a command failed on the row's file) is
// drawn: dark red on a pale red ground, with why the command failed as its
// tooltip.
struct MarkCellView {
    Rgb text;
    Rgb background;
    // Empty when the mark came from elsewhere than a command (a loaded list).
    std::string reason;
};

// Column 2 of table row r, when it holds a mark; nothing for any other cell.
std::optional<MarkCellView> MarkCellOf(const core::FileTable& table, int row);

} // namespace shell
