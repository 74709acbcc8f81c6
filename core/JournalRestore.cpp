#include "core/JournalRestore.h"

#include "core/DateKey.h"
#include "core/Marks.h"
#include "core/PathParts.h"
#include "core/PlaceFile.h"
#include "core/Status.h"

#include "platform/DurableFile.h"

namespace core {

namespace {

    // Whether the name `path` stands for the planned file now.
    bool IsPlannedFile(const std::string& path, const FileId& id)
    {
        return !path.empty() && id != FileId {} && platform::IdentityOf(path) == id;
    }

    // Writes the batch's rows into the table with blank results, the date key
    // read where each file is now.
    void EnterBatch(FileTable& table, const JournalBatch& batch)
    {
        table.setRowCount(static_cast<int>(batch.plan.size()) + 1);
        for (size_t i = 0; i < batch.plan.size(); ++i) {
            const PlannedRename& row = batch.plan[i];
            const std::string& where = IsPlannedFile(row.to, row.id) ? row.to : row.from;
            table.setRow(static_cast<int>(i) + 1,
                { std::string(), NamePart(row.from), std::string(), row.from, ReadDateKey(where) });
        }
        table.setCurrentRow(1);
    }

    // The question on a batch cut short, with what a yes touches: how many
    // files still have their new names, and the folder of the first of them.
    std::string RestoreQuestion(const JournalBatch& batch)
    {
        size_t count = 0;
        const PlannedRename* first = nullptr;
        for (const PlannedRename& row : batch.plan)
            if (IsPlannedFile(row.to, row.id) && count++ == 0)
                first = &row;
        std::string text = "前回の変換が途中で終わっています。\n元のファイル名に戻しますか？\n（"
            + std::to_string(count) + "件のファイル";
        if (first)
            text += "、先頭は " + FolderPart(first->to);
        return text + "）";
    }

    void ShowBatch(ListContext list)
    {
        list.view.tableChanged();
        RefreshStatus(list.table, list.state, list.view);
    }

    // Puts one planned row's file back, as the undo would, and writes the outcome.
    void RestoreRow(FileTable& table, int r, const PlannedRename& row)
    {
        if (IsPlannedFile(row.to, row.id)) {
            if (const auto failure = PlaceFileFailure(row.to, row.from))
                table.setFailed(r, UndoErrorMark, { *failure, row.to });
            return;
        }
        // Never renamed, or the file moved on since and is left alone.
        if (row.id != FileId {} && !IsPlannedFile(row.from, row.id))
            table.setFailed(r, UndoErrorMark, { FailReason::FileGone, std::string() });
    }

} // namespace

void OfferToRestore(ListContext list, Journal& journal)
{
    while (const std::optional<JournalBatch> batch = journal.takeUnfinished()) {
        if (!list.dialogs.confirm(RestoreQuestion(*batch), "確認")) {
            journal.forget(batch->id);
            continue;
        }
        FileTable& table = list.table;
        EnterBatch(table, *batch);
        Progress& progress = list.progress;
        const size_t total = batch->plan.size();
        size_t done = 0;
        for (; done < total && progress.step(done, total); ++done) {
            const size_t i = total - 1 - done;
            RestoreRow(table, static_cast<int>(i) + 1, batch->plan[i]);
        }
        // Rows a stop did not reach still show their new names for the undo.
        for (; done < total; ++done) {
            const size_t i = total - 1 - done;
            if (IsPlannedFile(batch->plan[i].to, batch->plan[i].id))
                table.setCell(FileTable::Result, static_cast<int>(i) + 1, NamePart(batch->plan[i].to));
        }
        progress.finish();
        journal.forget(batch->id);
        ShowBatch(list);
    }
}

void OpenLastBatch(ListContext list, Journal& journal)
{
    if (list.modes.darkSideOn()) {
        list.dialogs.inform("ダークサイド中は開けません。", "確認");
        return;
    }
    const std::optional<JournalBatch> batch = journal.lastFinished();
    if (!batch) {
        list.dialogs.inform("開ける変換の記録がありません。", "確認");
        return;
    }
    if (!list.table.isEmpty()
        && !list.dialogs.confirm("現在の選択ファイルをクリアしてもよろしいですか？", "確認"))
        return;
    list.view.clearImage();
    FileTable& table = list.table;
    EnterBatch(table, *batch);
    for (size_t i = 0; i < batch->plan.size(); ++i) {
        const PlannedRename& row = batch->plan[i];
        const int r = static_cast<int>(i) + 1;
        const bool atOldName = IsPlannedFile(row.from, row.id);
        switch (batch->outcomes[i]) {
        case RowOutcome::Done:
            if (IsPlannedFile(row.to, row.id))
                table.setCell(FileTable::Result, r, NamePart(row.to));
            else if (!atOldName)
                table.setFailed(r, UndoErrorMark, { FailReason::FileGone, std::string() });
            break;
        case RowOutcome::Failed:
            table.setFailed(
                r, ConversionErrorMark, { FailReason::Other, atOldName ? row.from : std::string() });
            break;
        case RowOutcome::NotReached:
            break;
        }
    }
    ShowBatch(list);
}

} // namespace core
