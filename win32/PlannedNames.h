#pragma once

#include "core/Conversion.h"
#include "shell/PlanRows.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace win32face {

// The View menu's option "変換予定表示": while it is on and the list is not
// converted, SG1's column 2 shows each row's planned new name in a muted
// colour, and the renames that will fail in red with the reason as the
// tooltip (shell::PlanRows decides what each row shows). Only the rows the
// grid asks for are planned, once per keystroke in the side panel. The
// grid's handlers ask it for a cell's text, colour and tooltip; every change
// that alters column 2 draws the grid again.
class PlannedNames {
public:
    // `hidden` tells when nothing is shown besides a converted list (DarkSide on).
    PlannedNames(const core::FileTable& table, HWND grid, std::function<bool()> hidden);

    bool isShown() const { return m_rows.shown(); }
    // Turning it on reads the side panel's fields.
    void setShown(bool shown, const core::SidePanel& fields);
    // One of the side panel's fields changed.
    void fieldsChanged(const core::SidePanel& fields);
    // While a long command runs the table changes under the view: it shows nothing.
    void setSuspended(bool suspended);
    // Where the numbering steps come from; asked again after every change of the table.
    void setNumbering(std::function<core::NumberSteps()> steps);
    // The numbering rule changed ("拡張子違いは同番号").
    void numberingChanged();
    // The table's rows or cells changed (the grid is drawn again by its owner).
    void tableChanged() { m_rows.tableChanged(); }

    // What column 2 of table row r shows instead of the table's cell; nothing
    // where the table's own cell is shown.
    std::optional<shell::PlanRowView> row(int tableRow);
    // The row's text for the grid, or nothing for the table's own cell.
    std::optional<std::wstring> text(int tableRow);
    // The text colour of the row's column 2, or nothing for the default one.
    std::optional<COLORREF> colour(int tableRow);
    // The tooltip of the row's column 2: the reason a rename will fail, empty
    // for one that will work; nothing where the table's own cell is shown.
    std::optional<std::wstring> tip(int tableRow);
    // Changes with every change of what the view shows other than the
    // table's own: equal versions and an unchanged table mean the same texts.
    uint64_t version();

private:
    void redraw();
    // Follows the DarkSide window's visibility, which is asked, not told.
    void followHidden();

    HWND m_grid;
    std::function<bool()> m_hidden;
    shell::PlanRows m_rows;
    uint64_t m_version = 0;
};

} // namespace win32face
