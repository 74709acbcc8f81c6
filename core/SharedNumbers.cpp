#include "core/SharedNumbers.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace core {

NumberSteps SharedStemSteps(const FileTable& table)
{
    std::vector<uint32_t> stepOfRow;
    stepOfRow.reserve(static_cast<size_t>(table.rowCount() - 1));
    // A row's key is its full path up to the end of the stem: the folder and
    // the stem at once, without a copy. Column 1 is the name part of column 3.
    std::unordered_map<std::string_view, uint32_t> stepOfKey;
    stepOfKey.reserve(stepOfRow.capacity());
    uint32_t next = 0;
    for (int r = 1; r < table.rowCount(); ++r) {
        const std::string& name = table.cell(FileTable::Name, r);
        const std::string& path = table.cell(FileTable::Path, r);
        const size_t stem = name.find('.');
        const bool keyed = stem != 0 && !name.empty() && path.size() >= name.size()
            && std::string_view(path).substr(path.size() - name.size()) == name;
        if (!keyed) {
            stepOfRow.push_back(next++);
            continue;
        }
        const std::string_view key(path.data(), path.size() - name.size() + std::min(stem, name.size()));
        const auto [found, added] = stepOfKey.try_emplace(key, next);
        if (added)
            ++next;
        stepOfRow.push_back(found->second);
    }
    return NumberSteps(std::move(stepOfRow));
}

NumberSteps NumberingSteps(const FileTable& table, bool shareStems)
{
    return shareStems ? SharedStemSteps(table) : NumberSteps();
}

} // namespace core
