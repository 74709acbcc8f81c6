#include "Conversion.h"

#include "Integers.h"
#include "Marks.h"
#include "PathParts.h"
#include "PlaceFile.h"
#include "RenamePlan.h"
#include "SharedNumbers.h"
#include "Status.h"

namespace core {

namespace {

// Renames the file of row r to `newName` in the folder of its loaded path.
bool RenameRow(const FileTable& table, int r, const std::string& newName)
{
    const std::string& source = table.cell(FileTable::Path, r);
    if (source.empty() || !IsNameInFolder(newName))
        return false;
    return PlaceFile(source, FolderPart(source) + newName);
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

    for (int r = 1; r < table.rowCount(); ++r) {
        const std::string newName = plan.newName(r);
        if (r == 1 && !list.dialogs.confirm(newName + " の様に変換します。\nよろしいですか？", "最終確認"))
            return;
        table.setCell(FileTable::Result, r,
            RenameRow(table, r, newName) ? newName : std::string(ConversionErrorMark));
    }
    list.hooks.tableChanged();
    RefreshStatus(table, list.state, list.hooks);
}

} // namespace core
