#include "core/Sorting.h"

#include "core/Collation.h"
#include "core/DateKey.h"
#include "core/FileLocation.h"
#include "core/Status.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace core {

namespace {

    // What the sort moves: small, so that most comparisons read one record.
    struct SortEntry {
        uint64_t date; // DateKeyDigits of the row's date key when dates lead, else 0
        // The key's first 16 bytes, big-endian, 0-padded: most comparisons end
        // here (keys hold no 0 byte, so a shorter key still sorts first).
        uint64_t prefix[2];
        uint32_t row; // index among the data rows
    };

    uint64_t Prefix(std::string_view key)
    {
        uint64_t prefix = 0;
        for (size_t i = 0; i < 8; ++i)
            prefix = (prefix << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
        return prefix;
    }

    // The order of the entries: date, key and the raw sort text (for ties),
    // the rest of each key and the texts by row.
    class Before {
    public:
        Before(const std::vector<std::string_view>& rests, const std::vector<std::string_view>& texts)
            : m_rests(rests)
            , m_texts(texts)
        {
        }

        bool operator()(const SortEntry& a, const SortEntry& b) const
        {
            if (a.date != b.date)
                return a.date < b.date;
            if (a.prefix[0] != b.prefix[0])
                return a.prefix[0] < b.prefix[0];
            if (a.prefix[1] != b.prefix[1])
                return a.prefix[1] < b.prefix[1];
            if (const int byKey = m_rests[a.row].compare(m_rests[b.row]))
                return byKey < 0;
            if (const int byText = m_texts[a.row].compare(m_texts[b.row]))
                return byText < 0;
            return a.row < b.row;
        }

    private:
        const std::vector<std::string_view>& m_rests;
        const std::vector<std::string_view>& m_texts;
    };

    void SortRows(ListContext list, SortBy by)
    {
        FileTable& table = list.table;
        OrderRows(table, by);
        for (int r = 1; r < table.rowCount(); ++r) {
            if (table.cell(FileTable::Path, r).empty())
                continue;
            // A file that a DarkSide key moved is read at its new place.
            const std::string path = CurrentLocation(table, r).value_or(table.cell(FileTable::Path, r));
            table.setCell(FileTable::DateKey, r, ReadDateKey(path));
        }
        list.view.tableChanged();
        RefreshStatus(table, list.state, list.view);
    }

} // namespace

void OrderRows(FileTable& table, SortBy by)
{
    const auto first = table.dataBegin();
    const auto count = static_cast<size_t>(table.dataEnd() - first);

    // Dates in their one form lead as numbers, and the names alone are
    // collated after them: the same order as the collated date and name
    // together, at half the keying. Such keys collate as their digits'
    // numbers order: digits collate in their own order under every locale,
    // the separators stand at the same places in every key, and each
    // character is one collation element, so the first difference between two
    // keys is between two digits. Any other date key makes the date texts.
    std::vector<uint64_t> dates;
    if (by == SortBy::Date) {
        dates.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const std::optional<uint64_t> date = DateKeyDigits(first[i][FileTable::DateKey]);
            if (!date) {
                dates.clear();
                break;
            }
            dates.push_back(*date);
        }
    }
    const bool datesLead = by == SortBy::Date && dates.size() == count;

    // Name texts are the cells themselves; date texts are built once, back
    // to back in one block.
    std::string dateTexts;
    std::vector<std::string_view> texts;
    texts.reserve(count);
    if (by == SortBy::Date && !datesLead) {
        size_t total = 0;
        for (size_t i = 0; i < count; ++i)
            total += first[i][FileTable::DateKey].size() + first[i][FileTable::Name].size();
        dateTexts.reserve(total);
        std::vector<size_t> ends;
        ends.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            dateTexts += first[i][FileTable::DateKey];
            dateTexts += first[i][FileTable::Name];
            ends.push_back(dateTexts.size());
        }
        for (size_t i = 0, begin = 0; i < count; begin = ends[i++])
            texts.emplace_back(dateTexts.data() + begin, ends[i] - begin);
    } else {
        for (size_t i = 0; i < count; ++i)
            texts.push_back(first[i][FileTable::Name]);
    }

    const SortKeyTable keys(texts);
    // Keys often share a long start (one folder's names, one day's dates);
    // skipping it lets the prefixes decide more comparisons.
    size_t common = count > 0 ? keys[0].size() : 0;
    for (size_t i = 1; i < count && common > 0; ++i)
        common = static_cast<size_t>(std::mismatch(keys[0].begin(),
                                         keys[0].begin() + std::min(common, keys[i].size()), keys[i].begin())
                                         .first
            - keys[0].begin());
    std::vector<SortEntry> entries;
    std::vector<std::string_view> rests;
    entries.reserve(count);
    rests.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const std::string_view rest = keys[i].substr(common);
        const std::string_view second = rest.substr(std::min<size_t>(rest.size(), 8));
        entries.push_back(
            { datesLead ? dates[i] : 0, { Prefix(rest), Prefix(second) }, static_cast<uint32_t>(i) });
        rests.push_back(second.substr(std::min<size_t>(second.size(), 8)));
    }
    std::sort(entries.begin(), entries.end(), Before(rests, texts));

    std::vector<uint32_t> order;
    order.reserve(count);
    for (const SortEntry& entry : entries)
        order.push_back(entry.row);
    table.reorderDataRows(order);
}

void SortByName(ListContext list)
{
    SortRows(list, SortBy::Name);
}

void SortByDate(ListContext list)
{
    SortRows(list, SortBy::Date);
}

} // namespace core
