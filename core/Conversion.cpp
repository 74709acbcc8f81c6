#include "Conversion.h"

#include "Integers.h"
#include "Marks.h"
#include "NewName.h"
#include "PathParts.h"
#include "PlaceFile.h"
#include "Status.h"

#include "DurableFile.h"

#include <algorithm>
#include <functional>
#include <thread>

namespace core {

namespace {

    // The running number wraps around at the ends of the signed 32-bit range
    // instead of overflowing.
    int32_t Next(int32_t number)
    {
        return static_cast<int32_t>(static_cast<uint32_t>(number) + 1u);
    }

    // Whether a new name names an entry of the file's own folder and nothing
    // outside it: the fixed string is typed freely and may hold "../" or "/".
    bool IsNameInFolder(const std::string& name)
    {
        return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
            && name.find('\0') == std::string::npos;
    }

    // The path row r's file is renamed to; empty when the row is not renamed.
    std::string TargetOf(const FileTable& table, int r, const std::string& newName)
    {
        const std::string& source = table.cell(FileTable::Path, r);
        if (source.empty() || !IsNameInFolder(newName))
            return std::string();
        return FolderPart(source) + newName;
    }

    // Every row's new name, top to bottom: row r gets start + r - 1.
    std::vector<std::string> PlanNames(
        const FileTable& table, const std::string& fixed, int32_t number, int32_t digitCount)
    {
        std::vector<std::string> names;
        names.reserve(static_cast<size_t>(table.rowCount() - 1));
        for (int r = 1; r < table.rowCount(); ++r, number = Next(number))
            names.push_back(MakeNewName(fixed, number, digitCount, table.cell(FileTable::Name, r)));
        return names;
    }

    // Reads the identities of plan rows [first, last) from the disk.
    void ReadIdentities(std::vector<PlannedRename>& plan, size_t first, size_t last)
    {
        for (size_t i = first; i < last; ++i)
            if (const auto id = platform::IdentityOf(plan[i].from))
                plan[i].id = { id->device, id->inode };
    }

    // The plan as the journal keeps it: each row's file, its target and identity.
    // The identities cost one status call per file before the first rename can
    // start; a large plan reads them on a few threads at once.
    std::vector<PlannedRename> JournalPlan(const FileTable& table, const std::vector<std::string>& names)
    {
        std::vector<PlannedRename> plan;
        plan.reserve(names.size());
        for (int r = 1; r < table.rowCount(); ++r)
            plan.push_back({ table.cell(FileTable::Path, r), TargetOf(table, r, names[size_t(r - 1)]), {} });

        constexpr size_t RowsPerThread = 256;
        const size_t threads = std::clamp<size_t>(plan.size() / RowsPerThread, 1, 4);
        std::vector<std::thread> helpers;
        const size_t share = (plan.size() + threads - 1) / threads;
        for (size_t t = 1; t < threads; ++t)
            helpers.emplace_back(
                ReadIdentities, std::ref(plan), t * share, std::min(plan.size(), (t + 1) * share));
        ReadIdentities(plan, 0, std::min(plan.size(), share));
        for (std::thread& helper : helpers)
            helper.join();
        return plan;
    }

} // namespace

void Convert(ListContext list, SidePanel& panel)
{
    FileTable& table = list.table;
    if (table.isEmpty()) {
        list.dialogs.inform("変換対象を選択してください。", "確認");
        return;
    }
    if (table.isConverted()) {
        list.dialogs.inform("既に変換済みです。\n新しく変換対象を選択してください。", "確認");
        return;
    }
    if (list.hooks.darkSideOn()) {
        list.dialogs.inform("ダークサイド中は変換できません。", "確認");
        return;
    }
    if (panel.startNumber().empty())
        panel.setStartNumber("1");
    const int32_t start = ParseInt32(panel.startNumber()).value_or(1);
    const int32_t digitCount = StrToInt(panel.digitCount());
    const std::vector<std::string> names = PlanNames(table, panel.fixedString(), start, digitCount);
    if (!list.dialogs.confirm(names.front() + " の様に変換します。\nよろしいですか？", "最終確認"))
        return;

    BatchJournal& journal = list.hooks.journal();
    const bool journaled = journal.active();
    if (journaled)
        journal.begin(JournalPlan(table, names));
    std::vector<RowOutcome> outcomes(journaled ? names.size() : 0, RowOutcome::NotReached);

    Progress& progress = list.hooks.progress();
    const size_t total = names.size();
    for (size_t done = 0; done < total; ++done) {
        if (!progress.step(done, total))
            break;
        const int r = static_cast<int>(done) + 1;
        const std::string& newName = names[done];
        const std::string target = TargetOf(table, r, newName);
        const std::string& source = table.cell(FileTable::Path, r);
        std::optional<FailReason> failure;
        if (target.empty())
            failure = source.empty() ? FailReason::Unlocated : FailReason::BadName;
        else
            failure = PlaceFileFailure(source, target);
        if (failure)
            // The file never moved: a later undo finds it where it was loaded.
            table.setFailed(r, ConversionErrorMark, { *failure, source });
        else
            table.setCell(FileTable::Result, r, newName);
        if (journaled)
            outcomes[done] = failure ? RowOutcome::Failed : RowOutcome::Done;
    }
    progress.finish();
    if (journaled)
        journal.close(outcomes);
    list.hooks.tableChanged();
    RefreshStatus(table, list.state, list.hooks);
}

} // namespace core
