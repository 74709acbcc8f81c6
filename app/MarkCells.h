#pragma once

#include "core/FileTable.h"

#include <QVariant>

namespace app {

// How a result cell that holds a mark looks: in colour, with the reason the
// command failed as its tooltip. An invalid value for every other cell and
// role, which leaves the cell as it is.
QVariant MarkCellData(const core::FileTable& table, int row, int role);

} // namespace app
