#include "core/Conversion.h"

#include "core/Integers.h"
#include "core/Marks.h"
#include "core/PathParts.h"
#include "core/PlaceFile.h"
#include "core/RenamePlan.h"
#include "core/SharedNumbers.h"
#include "core/Status.h"

#include "platform/DurableFile.h"
#include "platform/Folder.h"

namespace core {

namespace {

    // The path row r's file is renamed to; empty when the row is not renamed.
    std::string TargetOf(const RenamePlan& plan, int r, const std::string& newName)
    {
        if (plan.table().cell(FileTable::Path, r).empty() || !IsNameInFolder(newName))
            return std::string();
        return plan.targetPath(r, newName);
    }

    // The plan as the journal keeps it: each row's file, its target, its
    // identity and its folder's. Each folder is opened once, here, and the
    // renames are made through it; its files' identities are read through it.
    std::vector<PlannedRename> JournalPlan(const RenamePlan& names, platform::OpenFolders& folders)
    {
        const FileTable& table = names.table();
        std::vector<PlannedRename> plan;
        plan.reserve(static_cast<size_t>(names.dataRows()));
        for (int r = 1; r < table.rowCount(); ++r) {
            const std::string& from = table.cell(FileTable::Path, r);
            PlannedRename row { from, TargetOf(names, r, names.newName(r)), {}, {} };
            const std::string name = NamePart(from);
            const platform::Folder* folder = name.empty() ? nullptr : folders.get(FolderPart(from));
            if (folder) {
                row.folder = folder->identity();
                if (const auto id = folder->entry(name))
                    row.id = *id;
            } else if (const auto id = platform::IdentityOf(from)) {
                row.id = *id;
            }
            plan.push_back(std::move(row));
        }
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
    // Each row's number and name come from the plan, which the planned-name
    // view reads too: the numbers run down the table, or the files of one
    // shot share one where that option is on.
    const NumberSteps steps = NumberingSteps(table, list.hooks.stemsShareNumbers());
    const RenamePlan plan(table, { panel.fixedString(), start, digitCount }, steps);
    if (!list.dialogs.confirm(plan.newName(1) + " の様に変換します。\nよろしいですか？", "最終確認"))
        return;

    BatchJournal& journal = list.hooks.journal();
    const bool journaled = journal.active();
    platform::OpenFolders folders;
    const std::vector<PlannedRename> planned
        = journaled ? JournalPlan(plan, folders) : std::vector<PlannedRename>();
    if (journaled)
        journal.begin(planned);
    const size_t total = static_cast<size_t>(plan.dataRows());
    std::vector<RowOutcome> outcomes(journaled ? total : 0, RowOutcome::NotReached);

    Progress& progress = list.hooks.progress();
    for (size_t done = 0; done < total; ++done) {
        if (!progress.step(done, total))
            break;
        const int r = static_cast<int>(done) + 1;
        const std::string& source = table.cell(FileTable::Path, r);
        // The journal's plan has every target worked out already; its new
        // names hold no separator, so the name part of a target is the name.
        std::string newName, ownTarget;
        const std::string* target = &ownTarget;
        if (journaled && !planned[done].to.empty()) {
            target = &planned[done].to;
            newName = NamePart(*target);
        } else {
            newName = plan.newName(r);
            ownTarget = TargetOf(plan, r, newName);
        }
        std::optional<FailReason> failure;
        if (target->empty())
            failure = source.empty() ? FailReason::Unlocated : FailReason::BadName;
        else
            failure = RenameFailure(folders, source, *target, journaled ? planned[done].folder : FileId {});
        if (failure)
            // The file never moved: a later undo finds it where it was loaded.
            table.setFailed(r, ConversionErrorMark, { *failure, source });
        else
            table.setCell(FileTable::Result, r, std::move(newName));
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
