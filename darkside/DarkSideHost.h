#pragma once

#include <string>

// What the DarkSide window asks of the main window, without knowing it.
// Leaving DarkSide calls, in this order: emptyTable, resetPreview,
// setResultHeader("変換後"), refreshStatus.
class DarkSideHost {
public:
    virtual ~DarkSideHost() = default;

    // The header of column 2 of the file table (UTF-8).
    virtual void setResultHeader(const std::string& text) = 0;
    // Blank every data row and leave the table with one empty row. Unlike
    // ClearTable this does not touch the preview.
    virtual void emptyTable() = 0;
    // The preview's no-picture state without its one-pixel resize: picture
    // hidden, caption "イメージ", aspect value 13636.
    virtual void resetPreview() = 0;
    // Recompute and show the status, then refresh the preview.
    virtual void refreshStatus() = 0;
};

// Entering DarkSide relabels column 2 of the file table.
inline void EnterDarkSide(DarkSideHost& host)
{
    host.setResultHeader("移動先");
}

// Leaving DarkSide empties the file table; each moved file stays where its
// move put it.
inline void LeaveDarkSide(DarkSideHost& host)
{
    host.emptyTable();
    host.resetPreview();
    host.setResultHeader("変換後");
    host.refreshStatus();
}
