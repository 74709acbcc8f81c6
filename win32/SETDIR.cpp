/*
 * Keeps a table of texts in m_cells and shows it in a list view, with one edit control laid over
 * the cell being typed in. m_cells is the master copy: showCell copies a cell into the list, and
 * keepEdit copies the editor's text back into its cell. The subclass procedures GridProc and
 * EditorProc turn clicks and keys into beginEdit and endEdit, and an m_editRow of 0 means that no
 * edit is open. Show goes through FormShow to EnterDarkSide, and WM_CLOSE through FormClose to
 * LeaveDarkSide.
 */
#include "win32/SETDIR.h"

#include "core/Errors.h"
#include "platform/win32/WideText.h"
#include "ui/ErrorGuard.h"
#include "win32/FormClass.h"
#include "win32/Resources.h"
#include "win32/Screens.h"
#include "win32/WindowText.h"

#include <commctrl.h>

#include <algorithm>

using app::Guard;
using platform::win32::Wide;
using win32face::WindowText;

namespace {
constexpr int RowHeight = 16;
constexpr int DigitColumnWidth = 20;
constexpr int DefaultColumnWidth = 150;

// Row 0 stands for the header and column 0 for the digits, so (1, 0) and (0, 5) are both refused.
// Callers index m_cells with a digit or row only after this check.
bool Editable(int column, int row)
{
    return (column == 1 || column == 2) && row >= 1 && row <= core::DestinationKeys;
}
} // namespace

TForm4::TForm4(DarkSideHost& host, HWND owner, HFONT font)
    : m_host(host)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // The comma expression gives the static a value to hold, so the class is registered with the
    // first form and not again for a later one.
    static const bool registered = (win32face::RegisterFormClass(instance, ClassName, WindowProc), true);
    (void)registered;
    // Only the close box among the title-bar buttons; a frame that resizes.
    m_window = CreateWindowExW(WS_EX_TOOLWINDOW, ClassName, L"Wellcome DarkSide!",
        WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN, 300, 300, DesignOuterWidth,
        DesignOuterHeight, owner, nullptr, instance, this);
    if (!m_window)
        throw core::UserError("ウィンドウを作れません");
    SendMessageW(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SG2 = CreateWindowExW(0, WC_LISTVIEWW, L"",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
        0, 0, DesignOuterWidth, 174, m_window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_SG2)), instance,
        nullptr);
    SendMessageW(SG2, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ListView_SetExtendedListViewStyle(SG2, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Rows are 16 pixels high: a list view takes the height of its small images.
    ListView_SetImageList(SG2, ImageList_Create(1, RowHeight, ILC_COLOR, 0, 0), LVSIL_SMALL);
    SetWindowSubclass(SG2, GridProc, 0, reinterpret_cast<DWORD_PTR>(this));
    // A child of the window and not of the list, hence the conversion of coordinates in beginEdit.
    // It starts hidden and without a size; beginEdit gives it its place.
    m_editor = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, 0, 0, 0, 0, m_window,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_SG2EDIT)), instance, nullptr);
    SendMessageW(m_editor, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SetWindowSubclass(m_editor, EditorProc, 0, reinterpret_cast<DWORD_PTR>(this));
    Guard([&] { FormCreate(); });
}

TForm4::~TForm4()
{
    if (m_window) {
        // Cleared before the destroy, because DestroyWindow still sends messages such as
        // WM_DESTROY to WindowProc while it runs.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
}

std::string TForm4::directory(int digit) const
{
    return Editable(1, digit) ? m_cells[static_cast<size_t>(digit)][1] : std::string();
}

std::string TForm4::description(int digit) const
{
    return Editable(2, digit) ? m_cells[static_cast<size_t>(digit)][2] : std::string();
}

void TForm4::setDirectory(int digit, std::string text)
{
    if (!Editable(1, digit))
        return;
    m_cells[static_cast<size_t>(digit)][1] = std::move(text);
    showCell(1, digit);
}

void TForm4::setDescription(int digit, std::string text)
{
    if (!Editable(2, digit))
        return;
    m_cells[static_cast<size_t>(digit)][2] = std::move(text);
    showCell(2, digit);
}

// Does not check its arguments: callers pass cells that Editable has accepted. The list counts its
// items from 0 without the header, so row 1 is item 0, while the columns have the same numbers in
// both.
void TForm4::showCell(int column, int row)
{
    std::wstring text = Wide(m_cells[static_cast<size_t>(row)][static_cast<size_t>(column)]);
    ListView_SetItemText(SG2, row - 1, column, text.data());
}

void TForm4::Show(int left, int top, int width)
{
    // A width of 0 or less means the designed one, so Show(10, 20, 0) gives a frame of 328 by 206.
    SetWindowPos(m_window, nullptr, left, top, width > 0 ? width : DesignOuterWidth, DesignOuterHeight,
        SWP_NOZORDER | SWP_NOACTIVATE);
    // The screens may have changed since the place was taken.
    win32face::KeepReachable(m_window);
    // The host enters DarkSide before the window becomes visible, so on a first showing shown() is
    // still false during this call.
    Guard([&] { FormShow(); });
    ShowWindow(m_window, SW_SHOWNA);
}

void TForm4::Close()
{
    // Sent rather than handled here, so that this way of closing and the close box share the
    // WM_CLOSE branch, with its check for a disabled window. The call returns once that branch has
    // run.
    SendMessageW(m_window, WM_CLOSE, 0, 0);
}

void TForm4::FormCreate()
{
    // The list view's header is the fixed row 0, the digit column the fixed column 0.
    const wchar_t* headers[] = { L"", L"ディレクトリ", L"説明" };
    for (int column = 0; column < 3; ++column) {
        LVCOLUMNW header {};
        header.mask = LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        header.cx = column == 0 ? DigitColumnWidth : DefaultColumnWidth;
        header.pszText = const_cast<wchar_t*>(headers[column]);
        header.iSubItem = column;
        ListView_InsertColumn(SG2, column, &header);
    }
    for (int row = 1; row < Rows; ++row) {
        // A named string, since pszText wants a writable buffer that lasts through the insertion.
        // Only the digit is set here; columns 1 and 2 stay blank until showCell fills them.
        std::wstring digit = std::to_wstring(row);
        LVITEMW item {};
        item.mask = LVIF_TEXT;
        item.iItem = row - 1;
        item.pszText = digit.data();
        ListView_InsertItem(SG2, &item);
    }
}

void TForm4::FormResize()
{
    RECT client;
    GetClientRect(m_window, &client);
    // Both text columns share what is left after 26 pixels, 20 of them the digit column: a client
    // width of 326 gives (326 - 26) / 2 = 150 each. The lower bound keeps a very narrow window
    // from asking for a negative width.
    const int textColumn = std::max(0, static_cast<int>(client.right - 26) / 2);
    ListView_SetColumnWidth(SG2, 1, textColumn);
    ListView_SetColumnWidth(SG2, 2, textColumn);
    SetWindowPos(SG2, nullptr, 0, 0, client.right, Rows * (RowHeight + 1) + 4, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm4::FormShow()
{
    EnterDarkSide(m_host);
}

void TForm4::FormClose()
{
    LeaveDarkSide(m_host);
}

void TForm4::beginEdit(int column, int row)
{
    if (!Editable(column, row))
        return;
    // Must come before the edit fields change, as keepEdit stores the old text in the cell they
    // name.
    endEdit(true);
    m_column = column;
    m_row = row;
    RECT cell {};
    if (!ListView_GetSubItemRect(SG2, row - 1, column, LVIR_BOUNDS, &cell))
        return;
    // The rectangle is in the list's client coordinates, but the editor is placed in the window's.
    // The 2 converts the RECT as two points, its top left and bottom right corners.
    MapWindowPoints(SG2, m_window, reinterpret_cast<POINT*>(&cell), 2);
    // Set only once the rectangle is known; after a failure above, m_editRow is still 0 and no
    // edit counts as open.
    m_editColumn = column;
    m_editRow = row;
    SetWindowTextW(m_editor, Wide(m_cells[static_cast<size_t>(row)][static_cast<size_t>(column)]).c_str());
    SetWindowPos(m_editor, HWND_TOP, cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top + 1,
        SWP_SHOWWINDOW);
    SendMessageW(m_editor, EM_SETSEL, 0, -1);
    SetFocus(m_editor);
}

void TForm4::keepEdit()
{
    if (m_editRow == 0)
        return;
    // No check of the folder: the moves read the cell as it is typed.
    m_cells[static_cast<size_t>(m_editRow)][static_cast<size_t>(m_editColumn)] = WindowText(m_editor);
    showCell(m_editColumn, m_editRow);
}

void TForm4::endEdit(bool keep)
{
    if (m_editRow == 0)
        return;
    if (keep)
        keepEdit();
    // Cleared before the focus moves: SetFocus below sends WM_KILLFOCUS to the editor, which calls
    // endEdit(true) again. With the row at 0 that inner call returns at once; otherwise Esc would
    // store the text it should drop.
    m_editColumn = m_editRow = 0;
    ShowWindow(m_editor, SW_HIDE);
    // If the edit ends because the focus went to another control, it is not pulled back to the
    // list.
    if (GetFocus() == m_editor)
        SetFocus(SG2);
}

LRESULT CALLBACK TForm4::GridProc(HWND grid, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
{
    auto& form = *reinterpret_cast<TForm4*>(self);
    switch (message) {
    case WM_LBUTTONDBLCLK: {
        LVHITTESTINFO hit {};
        // The casts to short keep the sign, as mouse coordinates can be negative.
        hit.pt = { static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) };
        // The hit test counts items from 0, so a double click on item 0, subitem 2 opens column 2
        // of row 1. beginEdit itself turns down the digit column.
        if (ListView_SubItemHitTest(grid, &hit) >= 0 && (hit.flags & LVHT_ONITEM))
            Guard([&] { form.beginEdit(hit.iSubItem, hit.iItem + 1); });
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_F2 || wParam == VK_RETURN) {
            Guard([&] { form.beginEdit(form.m_column, form.m_row); });
            return 0;
        }
        if (wParam == VK_LEFT || wParam == VK_RIGHT) {
            form.m_column = wParam == VK_LEFT ? 1 : 2;
            return 0;
        }
        break;
    case WM_LBUTTONDOWN: {
        LVHITTESTINFO hit {};
        hit.pt = { static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) };
        if (ListView_SubItemHitTest(grid, &hit) >= 0 && Editable(hit.iSubItem, hit.iItem + 1))
            form.m_column = hit.iSubItem;
        break;
    }
    default:
        break;
    }
    return DefSubclassProc(grid, message, wParam, lParam);
}

LRESULT CALLBACK TForm4::EditorProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
{
    auto& form = *reinterpret_cast<TForm4*>(self);
    switch (message) {
    case WM_GETDLGCODE:
        // Asks a dialog-style message loop to leave Enter, Esc and Tab to the editor instead of
        // using them for buttons and tab order.
        return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            Guard([&] { form.endEdit(wParam == VK_RETURN); });
            return 0;
        }
        break;
    case WM_CHAR:
        // Enter and Esc end the edit without a beep.
        if (wParam == L'\r' || wParam == 0x1b)
            return 0;
        break;
    case WM_KILLFOCUS:
        // The focus moving on inside the program ends the edit; another
        // program taking the activation keeps the text typed so far and
        // leaves the editor open, to go on when the window is back.
        if (const HWND next = reinterpret_cast<HWND>(wParam);
            next && GetWindowThreadProcessId(next, nullptr) == GetCurrentThreadId())
            Guard([&] { form.endEdit(true); });
        else
            Guard([&] { form.keepEdit(); });
        // Passed on after the edit is dealt with, since the edit control removes its caret on this
        // message.
        break;
    default:
        break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

LRESULT CALLBACK TForm4::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return win32face::DispatchToForm(window, message, wParam, lParam, &TForm4::m_window, &TForm4::handleMessage);
}

LRESULT TForm4::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        // A size message can arrive before the constructor has created the list.
        if (SG2)
            Guard([&] { FormResize(); });
        return 0;
    case WM_ACTIVATE:
        // Back from another program with a cell open: the typing goes on
        // in the editor.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && m_editRow != 0) {
            // DefWindowProcW is left out because on activation it would give the focus to the
            // window itself, and the editor would take that as a move inside the program and end
            // the edit.
            SetFocus(m_editor);
            return 0;
        }
        return DefWindowProcW(m_window, message, wParam, lParam);
    case WM_CLOSE:
        // Held back while a long command runs: leaving DarkSide would empty
        // the file table under the work.
        if (!IsWindowEnabled(m_window))
            return 0;
        // Hidden, not destroyed: the table lives for the whole run.
        Guard([&] { endEdit(true); });
        // After endEdit, so the text being typed is already in the table when the host leaves
        // DarkSide.
        Guard([&] { FormClose(); });
        ShowWindow(m_window, SW_HIDE);
        // Returning without DefWindowProcW keeps the window, which that function would destroy on
        // WM_CLOSE.
        return 0;
    default:
        return DefWindowProcW(m_window, message, wParam, lParam);
    }
}
