#include "Conversion.h"

#include "Integers.h"
#include "Marks.h"
#include "NewName.h"
#include "PathParts.h"
#include "PlaceFile.h"
#include "Status.h"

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
    int32_t number = ParseInt32(panel.startNumber()).value_or(1);
    const int32_t digitCount = StrToInt(panel.digitCount());
    const std::string fixed = panel.fixedString();

    for (int r = 1; r < table.rowCount(); ++r, number = Next(number)) {
        const std::string newName = MakeNewName(fixed, number, digitCount, table.cell(FileTable::Name, r));
        if (r == 1 && !list.dialogs.confirm(newName + " の様に変換します。\nよろしいですか？", "最終確認"))
            return;
        table.setCell(FileTable::Result, r,
            RenameRow(table, r, newName) ? newName : std::string(ConversionErrorMark));
    }
    list.hooks.tableChanged();
    RefreshStatus(table, list.state, list.hooks);
}

} // namespace core
