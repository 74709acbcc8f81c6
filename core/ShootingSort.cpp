#include "core/ShootingSort.h"

#include "core/Collation.h"
#include "core/DateKey.h"
#include "core/FileLocation.h"
#include "core/Status.h"
#include "platform/ShootingTimes.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

namespace core {

namespace {

    struct TimedRow {
        platform::Instant time;
        uint32_t row; // index among the data rows
    };

    // A date key as a moment in local time; the earliest moment of all for a
    // cell that holds no key, which the date sort would put first as well.
    platform::Instant DateKeyMoment(std::string_view key)
    {
        if (const std::optional<platform::CivilTime> civil = ParseDateKey(key))
            if (const std::optional<int64_t> seconds = platform::LocalSeconds(*civil))
                return { *seconds, 0 };
        return { std::numeric_limits<int64_t>::min(), 0 };
    }

    // Orders each run of rows with equal moments by name, as the name sort
    // does. Only the rows of such runs are given sort keys.
    void OrderTiesByName(std::vector<TimedRow>& rows, const std::vector<FileTable::Row>::iterator first)
    {
        std::vector<std::pair<size_t, size_t>> runs;
        std::vector<std::string_view> names;
        for (size_t begin = 0, end; begin < rows.size(); begin = end) {
            end = begin + 1;
            while (end < rows.size() && rows[end].time == rows[begin].time)
                ++end;
            if (end - begin < 2)
                continue;
            runs.emplace_back(begin, end);
            for (size_t i = begin; i < end; ++i)
                names.push_back(first[rows[i].row][FileTable::Name]);
        }
        if (runs.empty())
            return;
        const SortKeyTable keys(names);
        size_t keyed = 0;
        for (const auto& [begin, end] : runs) {
            struct Named {
                std::string_view key, name;
                TimedRow row;
            };
            std::vector<Named> run;
            for (size_t i = begin; i < end; ++i, ++keyed)
                run.push_back({ keys[keyed], names[keyed], rows[i] });
            std::sort(run.begin(), run.end(), [](const Named& a, const Named& b) {
                if (const int byKey = a.key.compare(b.key))
                    return byKey < 0;
                if (const int byName = a.name.compare(b.name))
                    return byName < 0;
                return a.row.row < b.row.row;
            });
            for (size_t i = begin; i < end; ++i)
                rows[i] = run[i - begin].row;
        }
    }

    // The new places of the data rows: entry i is the data row that goes to
    // place i.
    std::vector<uint32_t> ShootingOrder(FileTable& table, const ShotTimes& times)
    {
        const auto first = table.dataBegin();
        const auto count = static_cast<size_t>(table.dataEnd() - first);
        std::vector<TimedRow> rows;
        rows.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const platform::Instant time
                = i < times.size() && times[i] ? *times[i] : DateKeyMoment(first[i][FileTable::DateKey]);
            rows.push_back({ time, static_cast<uint32_t>(i) });
        }
        std::sort(rows.begin(), rows.end(), [](const TimedRow& a, const TimedRow& b) {
            return a.time != b.time ? a.time < b.time : a.row < b.row;
        });
        OrderTiesByName(rows, first);

        std::vector<uint32_t> order;
        order.reserve(count);
        for (const TimedRow& row : rows)
            order.push_back(row.row);
        return order;
    }

} // namespace

void OrderRowsByShootingTime(FileTable& table, const ShotTimes& times)
{
    table.reorderDataRows(ShootingOrder(table, times));
}

void SortByShootingTime(ListContext list, platform::ShootingTimes& reader)
{
    FileTable& table = list.table;
    std::vector<std::string> paths;
    paths.reserve(static_cast<size_t>(table.rowCount() - 1));
    for (int r = 1; r < table.rowCount(); ++r) {
        const std::string& loaded = table.cell(FileTable::Path, r);
        // A file that a DarkSide key moved is read at its new place.
        paths.push_back(loaded.empty() ? std::string() : CurrentLocation(table, r).value_or(loaded));
    }
    const std::vector<platform::ShootingTimes::File> files = reader.read(paths);
    ShotTimes taken;
    taken.reserve(files.size());
    for (const platform::ShootingTimes::File& file : files)
        taken.push_back(file.taken);
    const std::vector<uint32_t> order = ShootingOrder(table, taken);

    // The order rests on the date keys as they stood; now each row gets the
    // key of its file as this look found it, as every sort reads them afresh.
    const auto first = table.dataBegin();
    for (size_t i = 0; i < files.size(); ++i)
        if (!paths[i].empty())
            first[i].set(FileTable::DateKey, MakeDateKey(files[i].written.view()));
    table.reorderDataRows(order);
    list.view.tableChanged();
    RefreshStatus(table, list.state, list.view);
}

} // namespace core
