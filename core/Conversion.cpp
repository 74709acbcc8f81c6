#include "core/Conversion.h"

#include "core/Integers.h"
#include "core/Marks.h"
#include "core/PathParts.h"
#include "core/PlaceFile.h"
#include "core/PlanPreview.h"
#include "core/RenamePlan.h"
#include "core/SharedNumbers.h"
#include "core/Status.h"

#include "platform/DurableFile.h"
#include "platform/Folder.h"
#include "platform/FreeMemory.h"

#include <memory>
#include <unordered_map>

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
    // renames are made through it; its files' identities are read through
    // it, all of a folder's at once. Rows of one folder mostly come one after
    // another: a row's folder is looked up among the others only when it is
    // not the folder of the row before.
    std::vector<PlannedRename> JournalPlan(const RenamePlan& names, platform::OpenFolders& folders)
    {
        struct FolderRows {
            std::vector<size_t> rows;
            std::vector<std::string> entries; // the rows' names in the folder
        };
        const FileTable& table = names.table();
        std::vector<PlannedRename> plan;
        plan.reserve(static_cast<size_t>(names.dataRows()));
        std::unordered_map<std::string, FolderRows> rowsOfFolder;
        FolderRows* here = nullptr;
        const std::string* hereName = nullptr;
        for (int r = 1; r < table.rowCount(); ++r) {
            const std::string& from = table.cell(FileTable::Path, r);
            plan.push_back({ from, TargetOf(names, r, names.newName(r)), {}, {} });
            std::string entry = NamePart(from);
            if (entry.empty()) {
                // No file, or a folder's path ending in a separator.
                if (const auto id = platform::IdentityOf(from))
                    plan.back().id = *id;
                continue;
            }
            const size_t folderLength = from.size() - entry.size();
            if (!here || hereName->size() != folderLength || from.compare(0, folderLength, *hereName) != 0) {
                const auto it = rowsOfFolder.try_emplace(from.substr(0, folderLength)).first;
                here = &it->second;
                hereName = &it->first;
            }
            here->rows.push_back(plan.size() - 1);
            here->entries.push_back(std::move(entry));
        }
        for (const auto& [path, rows] : rowsOfFolder) {
            const platform::Folder* folder = folders.get(path);
            if (!folder) {
                for (const size_t i : rows.rows)
                    if (const auto id = platform::IdentityOf(plan[i].from))
                        plan[i].id = *id;
                continue;
            }
            const auto ids = folder->entries(rows.entries);
            for (size_t k = 0; k < rows.rows.size(); ++k) {
                plan[rows.rows[k]].folder = folder->identity();
                if (ids[k])
                    plan[rows.rows[k]].id = *ids[k];
            }
        }
        return plan;
    }

    // The confirmation on row 1's new name, with what the user should know
    // before saying yes.
    std::string Question(ListContext list, const RenamePlan& plan)
    {
        std::string text = plan.newName(1) + " の様に変換します。\nよろしいですか？";
        if (list.modes.planShown()) {
            PlanPreview preview(plan.table());
            preview.setSteps(plan.steps());
            preview.setScheme(plan.scheme());
            text += "\n（" + std::to_string(preview.failingRows()) + "件は変換できません）";
        }
        if (list.journal.unwritable())
            text += "\n（変換記録を書けないため、中断すると元に戻せません）";
        return text;
    }

    // Renames the rows from `batch.next` on; a stop keeps the batch for later.
    void RenameRows(ListContext list, std::shared_ptr<StoppedConversion> batch)
    {
        FileTable& table = list.table;
        const RenamePlan plan(table, batch->scheme, batch->steps);
        BatchJournal& journal = list.journal;
        const bool journaled = batch->journaled;
        const std::vector<PlannedRename>& planned = batch->planned;
        std::vector<RowOutcome>& outcomes = batch->outcomes;
        const size_t total = static_cast<size_t>(plan.dataRows());

        Progress& progress = list.progress;
        size_t done = batch->next;
        for (; done < total; ++done) {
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
                failure = RenameFailure(batch->folders, source, *target, journaled ? planned[done].folder : FileId {});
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
        batch->next = done;
        batch->tableVersion = table.version();
        list.state.stoppedConversion = done < total && table.isConverted() ? std::move(batch) : nullptr;
        batch.reset();
        platform::ReturnFreeMemory(); // the plan and its journal record
        list.view.tableChanged();
        RefreshStatus(table, list.state, list.view);
    }

    // Asks whether to finish the conversion stopped last and does; false when
    // there is none to finish for this table as it stands.
    bool FinishStopped(ListContext list)
    {
        std::shared_ptr<StoppedConversion> stopped = list.state.stoppedConversion;
        if (!stopped || stopped->tableVersion != list.table.version() || list.modes.darkSideOn())
            return false;
        const size_t rest = static_cast<size_t>(list.table.rowCount() - 1) - stopped->next;
        if (!list.dialogs.confirm("残り" + std::to_string(rest) + "件の変換を続けますか？", "確認"))
            return true;
        if (stopped->journaled)
            list.journal.resume(stopped->planned);
        RenameRows(list, std::move(stopped));
        return true;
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
        if (!FinishStopped(list))
            list.dialogs.inform("既に変換済みです。\n新しく変換対象を選択してください。", "確認");
        return;
    }
    if (list.modes.darkSideOn()) {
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
    auto batch = std::make_shared<StoppedConversion>();
    batch->scheme = { panel.fixedString(), start, digitCount };
    batch->steps = NumberingSteps(table, list.modes.stemsShareNumbers());
    const RenamePlan plan(table, batch->scheme, batch->steps);
    if (!list.dialogs.confirm(Question(list, plan), "最終確認"))
        return;

    BatchJournal& journal = list.journal;
    batch->journaled = journal.active();
    if (batch->journaled) {
        batch->planned = JournalPlan(plan, batch->folders);
        journal.begin(batch->planned);
        batch->outcomes.assign(batch->planned.size(), RowOutcome::NotReached);
    }
    RenameRows(list, std::move(batch));
}

} // namespace core
