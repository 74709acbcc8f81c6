#pragma once

#include "core/JournalRecords.h"

#include <string_view>
#include <vector>

namespace core {

// Journals written by the previous version: text records "RNJ1 <kind> <id>
// <count>" without checksums. Such a journal is read whole once and written
// again in the current form.
bool IsJournalV1(std::string_view start);
std::vector<JournalBatch> ReadJournalV1(std::string_view bytes);

} // namespace core
