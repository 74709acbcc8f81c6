#pragma once

#include "core/DarkSideMove.h"
#include "darkside/DarkSideHost.h"

#include <windows.h>

#include <array>
#include <string>

// The DarkSide window "Wellcome DarkSide!" as a Win32 window of the class
// "TForm4": the destination table SG2, a directory and a description for
// each digit key 1 to 9, edited in place (a double click, F2 or Enter opens
// an edit field over the cell; Enter or leaving it keeps the text, Esc drops
// it). DarkSide is on exactly while the window is shown; closing it (the
// menu item or the close box) empties the file table through the host. The
// window is hidden, never destroyed, and keeps its table for the whole run.
class TForm4 : public core::Destinations {
public:
    static constexpr const wchar_t* ClassName = L"TForm4";
    static constexpr int DesignOuterWidth = 328;
    static constexpr int DesignOuterHeight = 206;

    TForm4(DarkSideHost& host, HWND owner, HFONT font);
    ~TForm4() override;
    TForm4(const TForm4&) = delete;
    TForm4& operator=(const TForm4&) = delete;

    HWND handle() const { return m_window; }
    bool shown() const { return m_window && IsWindowVisible(m_window); }

    // The destination of a digit key as it stands now; empty for a digit
    // without a directory and outside 1 to 9.
    std::string directory(int digit) const override;
    std::string description(int digit) const;
    // Rows 1 to 9 (UTF-8, as the settings hold them); others are ignored.
    void setDirectory(int digit, std::string text);
    void setDescription(int digit, std::string text);

    // Shows the window (DarkSide on) at a place and outer width, with the
    // designed height; closes it (DarkSide off).
    void Show(int left, int top, int width);
    void Close();

    HWND SG2 = nullptr;

    void FormCreate();
    void FormResize();
    void FormShow();
    void FormClose();

private:
    static constexpr int Rows = core::DestinationKeys + 1;
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK GridProc(HWND grid, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR);
    static LRESULT CALLBACK EditorProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void showCell(int column, int row);
    // The in-place editor over a directory or description cell.
    void beginEdit(int column, int row);
    void endEdit(bool keep);
    // Writes the editor's text into its cell and leaves the editor open.
    void keepEdit();

    DarkSideHost& m_host;
    HWND m_window = nullptr;
    HWND m_editor = nullptr;
    // Column 1 the directory, column 2 the description, of rows 1 to 9.
    std::array<std::array<std::string, 3>, Rows> m_cells;
    // The cell being edited, and the cell the keys open (row 1 to 9, column 1 or 2).
    int m_editColumn = 0, m_editRow = 0;
    int m_column = 1, m_row = 1;
};
