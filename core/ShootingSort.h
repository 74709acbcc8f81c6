#pragma once

#include "core/ListContext.h"
#include "platform/ExifTime.h"

#include <optional>
#include <vector>

namespace platform {
class ShootingTimes;
}

namespace core {

// When the picture of each data row was taken (entry i for data row i), as
// the metadata reader hands it; nothing for a file without that date.
using ShotTimes = std::vector<std::optional<platform::Instant>>;

// Puts the data rows in order of the moment each picture was taken: its
// shooting time where it has one, otherwise its date key (column 4) read as
// local time, the time the date sort uses. Equal moments are ordered as the
// name sort orders them. Rows move whole; the current row keeps its number.
void OrderRowsByShootingTime(FileTable& table, const ShotTimes& times);

// The shooting-time sort: reads every listed file's shooting time through
// `reader` (at the file's current place), orders the rows by it, gives each
// row the date key of its file's last-write time as that same read found it
// (every sort reads the keys afresh), and refreshes the view and the status.
// A file whose metadata cannot be read sorts by its date key as it stood.
void SortByShootingTime(ListContext list, platform::ShootingTimes& reader);

} // namespace core
