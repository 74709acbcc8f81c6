#pragma once

#include "core/FileTable.h"
#include "core/ListModes.h"

namespace shell {

// What the menus show for the list as it stands. A face reads it when a
// menu opens and after every change of the table or of its current row, so
// that an item's key obeys the rule its item obeys. "全て元に戻す" is never
// disabled and is not governed here.
struct MenuState {
    // The row commands of the Edit menu and the popup menu: 一行削除, the
    // name and date sorts and 撮影日ソート. They need a file in the current
    // row and a list not yet converted.
    bool rowCommands = false;
    // The View menu's check marks: the preview window, DarkSide and the
    // planned names shown; the Edit menu's "拡張子違いは同番号".
    bool previewChecked = false;
    bool darkSideChecked = false;
    bool planChecked = false;
    bool sameNumberChecked = false;

    bool operator==(const MenuState&) const = default;
};

MenuState MenuStateFor(const core::FileTable& table, const core::ListModes& modes);

} // namespace shell
