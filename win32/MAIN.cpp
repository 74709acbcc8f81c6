#include "win32/MAIN.h"

#include "app/ProgramLayout.h"
#include "core/DarkSideMove.h"
#include "core/Errors.h"
#include "core/JournalRestore.h"
#include "core/Loading.h"
#include "core/RowEditing.h"
#include "core/SharedNumbers.h"
#include "core/ShootingSort.h"
#include "core/Sorting.h"
#include "core/Status.h"
#include "core/Undo.h"
#include "platform/ShootingTimes.h"
#include "platform/win32/WideText.h"
#include "shell/DarkSideKeys.h"
#include "shell/MarkCells.h"
#include "shell/MenuRules.h"
#include "ui/AppTitle.h"
#include "ui/ErrorGuard.h"
#include "win32/About.h"
#include "win32/Colours.h"
#include "win32/FormClass.h"
#include "win32/FormSettings.h"
#include "win32/IMG.h"
#include "win32/Resources.h"
#include "win32/SETDIR.h"
#include "win32/WaitCursor.h"
#include "win32/WindowText.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <windowsx.h>

#include <algorithm>

using app::Guard;
using platform::win32::Narrow;
using platform::win32::Wide;
using win32face::WindowText;

namespace {

// The paths of a drop: the names after the DROPFILES header, each ended by
// a NUL, the list by a second one. Read in one pass (DragQueryFileW walks the
// list from its start for each name, which for 100,000 names takes minutes).
std::vector<std::wstring> DroppedFiles(HDROP drop)
{
    std::vector<std::wstring> paths;
    const auto* header = static_cast<const DROPFILES*>(GlobalLock(drop));
    if (!header)
        return paths;
    const SIZE_T size = GlobalSize(drop);
    const char* begin = reinterpret_cast<const char*>(header);
    const char* end = begin + size;
    if (header->pFiles >= sizeof(DROPFILES) && header->pFiles < size) {
        if (header->fWide) {
            const auto* name = reinterpret_cast<const wchar_t*>(begin + header->pFiles);
            const auto* last
                = reinterpret_cast<const wchar_t*>(end - (size - header->pFiles) % sizeof(wchar_t));
            while (name < last && *name) {
                const wchar_t* stop = std::find(name, last, L'\0');
                paths.emplace_back(name, stop);
                name = stop + 1;
            }
        } else {
            // Names in the ANSI code page, from an old program.
            const char* name = begin + header->pFiles;
            while (name < end && *name) {
                const char* stop = std::find(name, end, '\0');
                const int length = static_cast<int>(stop - name);
                std::wstring wide(
                    static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, name, length, nullptr, 0)), L'\0');
                MultiByteToWideChar(CP_ACP, 0, name, length, wide.data(), static_cast<int>(wide.size()));
                paths.push_back(std::move(wide));
                name = stop + 1;
            }
        }
    }
    GlobalUnlock(drop);
    return paths;
}

// Rows are 16 pixels high: a list view takes the height of its small images.
constexpr int RowHeight = 16;

} // namespace

// ---- Hooks and side panel ----

void MainHooks::tableChanged()
{
    m_form.refreshGrid();
}

void MainHooks::rowChanged(int row)
{
    m_form.refreshGridRow(row);
}

void MainHooks::showStatus(const std::string& folderPanel, const std::string& countPanel)
{
    m_form.setStatusPanelText(0, folderPanel);
    m_form.setStatusPanelText(1, countPanel);
}

bool MainHooks::stemsShareNumbers() const
{
    return GetMenuState(m_form.MainMenu1, IDM_SAMENUMBER1, MF_BYCOMMAND) & MF_CHECKED;
}

bool MainHooks::darkSideOn() const
{
    return m_form.darkSide().shown();
}

bool MainHooks::planShown() const
{
    return m_form.plannedNames().isShown();
}

void MainHooks::currentRowSelected()
{
    m_form.showCurrentRow();
    m_form.SG1Click();
}

void MainHooks::showSelectedImage()
{
    m_form.ShowSelectedImage();
}

void MainHooks::clearImage()
{
    if (Form3) {
        Form3->controller().forget();
        Form3->ClearImage();
    }
}

bool MainHooks::previewOn() const
{
    return Form3 && Form3->visible();
}

std::string EditSidePanel::fixedString() const
{
    return WindowText(m_form.Edit1);
}

std::string EditSidePanel::startNumber() const
{
    return WindowText(m_form.Edit2);
}

void EditSidePanel::setStartNumber(const std::string& text)
{
    SetWindowTextW(m_form.Edit2, Wide(text).c_str());
}

std::string EditSidePanel::digitCount() const
{
    return WindowText(m_form.Edit3);
}

// What leaving and entering DarkSide does to the main window.
class TForm1::DarkSideLink : public DarkSideHost {
public:
    explicit DarkSideLink(TForm1& form)
        : m_form(form)
    {
    }
    void setResultHeader(const std::string& text) override
    {
        m_form.m_table.setCell(core::FileTable::Result, 0, text);
        m_form.refreshGrid();
    }
    void emptyTable() override
    {
        core::EmptyTable(m_form.m_table);
        m_form.refreshGrid();
    }
    // The preview's no-picture state: this face has no preview window yet.
    void resetPreview() override { }
    void refreshStatus() override { core::RefreshStatus(m_form.m_table, m_form.m_state, m_form.m_hooks); }

private:
    TForm1& m_form;
};

// ---- The window ----

void TForm1::RegisterWindowClass(HINSTANCE instance)
{
    win32face::RegisterFormClass(
        instance, ClassName, WindowProc, LoadIconW(instance, MAKEINTRESOURCEW(IDI_RENUMBRA)));
}

TForm1::TForm1(const std::vector<std::string>& arguments)
    : m_hooks(*this)
    , m_shootingTimes(std::make_unique<platform::ShootingTimes>())
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    MainMenu1 = LoadMenuW(instance, MAKEINTRESOURCEW(IDR_MAINMENU1));
    m_keys = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_KEYS));
    m_gridKeys = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_GRIDKEYS));
    PM1 = LoadMenuW(instance, MAKEINTRESOURCEW(IDR_PM1));
    // The window scales with nothing and has no scroll bars of its own.
    m_window = CreateWindowExW(0, ClassName, L"ファイル名一括変更ツール Renumbra",
        WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
        nullptr, MainMenu1, instance, this);
    if (!m_window)
        throw core::UserError("ウィンドウを作れません");
    m_dialogs.setOwner(m_window);
    createComponents();
    m_runner.setWindow(m_window, m_fonts.controls());
    m_runner.tableLent = [this](bool lent) {
        // A list of up to AllRowsKept rows is kept whole, so that every row
        // read meanwhile (a screen reader, another program) answers; a
        // longer one keeps the rows in view. The copy is made again only
        // where the rows or the planned names changed since the last one.
        constexpr int AllRowsKept = 2000;
        const bool whole = m_table.rowCount() <= AllRowsKept;
        if (lent)
            m_gridRows.keep(whole ? 1 : ListView_GetTopIndex(SG1) + 1,
                whole ? m_table.rowCount() : ListView_GetCountPerPage(SG1) + 2,
                m_planned ? m_planned->version() : 0,
                [this](int column, int row) { return gridText(column, row); });
        else
            m_gridRows.release();
        if (!lent && m_fieldsMissed) {
            m_fieldsMissed = false;
            fieldChanged();
        }
    };
    m_runner.runningChanged = [this](bool running) { longCommandRunning(running); };
    m_darkSideLink = std::make_unique<DarkSideLink>(*this);
    m_darkSide = std::make_unique<TForm4>(*m_darkSideLink, m_window, m_fonts.controls());
    m_planned
        = std::make_unique<win32face::PlannedNames>(m_table, SG1, [this] { return m_hooks.darkSideOn(); });
    // The planned names number as the conversion will.
    m_planned->setNumbering([this] { return core::NumberingSteps(m_table, m_hooks.stemsShareNumbers()); });
    setClientSize(DesignClientWidth, DesignClientHeight);
    Guard([&] { FormCreate(arguments); });
}

TForm1::~TForm1()
{
    m_darkSide.reset();
    if (m_window) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
    DestroyMenu(PM1);
}

HWND TForm1::createControl(const wchar_t* windowClass, const wchar_t* text, DWORD style, int x, int y,
    int width, int height, int id, HFONT font, DWORD exStyle)
{
    HWND control = CreateWindowExW(exStyle, windowClass, text,
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, x, y, width, height, m_window,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

void TForm1::createComponents()
{
    const HFONT form = m_fonts.form();
    const HFONT controls = m_fonts.controls();
    const DWORD edit = WS_TABSTOP | ES_AUTOHSCROLL;
    // Created in tab order: the dialog navigation follows the z-order, and
    // the panel, last, lies beneath the controls that stand on it.
    Button1
        = createControl(L"BUTTON", L"選択", WS_TABSTOP | BS_PUSHBUTTON, 15, 15, 100, 40, IDC_BUTTON1, form);
    Edit1 = createControl(L"EDIT", L"", edit, 15, 80, 100, 21, IDC_EDIT1, controls, WS_EX_CLIENTEDGE);
    Edit2 = createControl(L"EDIT", L"1", edit, 75, 110, 40, 21, IDC_EDIT2, controls, WS_EX_CLIENTEDGE);
    Edit3 = createControl(L"EDIT", L"3", edit, 75, 140, 25, 21, IDC_EDIT3, controls, WS_EX_CLIENTEDGE);
    Button2
        = createControl(L"BUTTON", L"変換", WS_TABSTOP | BS_OWNERDRAW, 15, 170, 100, 40, IDC_BUTTON2, form);
    BitBtn1 = createControl(
        L"BUTTON", L"閉じる(&C)", WS_TABSTOP | BS_PUSHBUTTON, 15, 220, 100, 40, IDC_BITBTN1, form);
    UpDown1 = createControl(UPDOWN_CLASSW, L"", UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 100, 140,
        19, 21, IDC_UPDOWN1, form);
    SendMessageW(UpDown1, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Edit3), 0);
    SendMessageW(UpDown1, UDM_SETRANGE32, 2, 5);
    SendMessageW(UpDown1, UDM_SETPOS32, 0, 3);
    // Binding the buddy gives the control its own default width: the
    // designed one again.
    SetWindowPos(UpDown1, nullptr, 100, 140, 19, 21, SWP_NOZORDER | SWP_NOACTIVATE);

    SG1 = createControl(WC_LISTVIEWW, L"",
        WS_TABSTOP | WS_VSCROLL | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS
            | LVS_NOSORTHEADER,
        130, 0, 280, 275, IDC_SG1, controls, WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(
        SG1, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP);
    SetWindowSubclass(SG1, GridProc, 0, reinterpret_cast<DWORD_PTR>(this));
    HIMAGELIST rows = ImageList_Create(1, RowHeight, ILC_COLOR, 0, 0);
    ListView_SetImageList(SG1, rows, LVSIL_SMALL);
    for (int column = 0; column < core::FileTable::ColumnCount; ++column) {
        LVCOLUMNW header {};
        header.mask = LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        header.cx = column == 0 ? 20 : column <= 2 ? 130 : 0;
        header.pszText = const_cast<wchar_t*>(L"");
        header.iSubItem = column;
        ListView_InsertColumn(SG1, column, &header);
    }

    Panel1 = createControl(L"STATIC", L"", SS_OWNERDRAW, 0, 0, 130, 275, IDC_PANEL1, form);
    Label1 = createControl(L"STATIC", L"開始番号", SS_LEFT, 15, 114, 56, 14, IDC_LABEL1, controls);
    Label2 = createControl(L"STATIC", L"連番桁数", SS_LEFT, 15, 144, 56, 14, IDC_LABEL2, controls);
    Label3 = createControl(L"STATIC", L"固定文字列", SS_LEFT, 15, 65, 70, 14, IDC_LABEL3, controls);
    SetWindowPos(Panel1, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    createHints();

    SB1 = createControl(STATUSCLASSNAMEW, L"", 0, 0, 0, 0, 0, IDC_SB1, form);
    const int parts[] = { 320, 420 };
    SendMessageW(SB1, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
    SendMessageW(SB1, SB_SETMINHEIGHT, 20, 0);
    setStatusPanelText(0, "ﾌｫﾙﾀﾞ");
    setStatusPanelText(1, "0ﾌｧｲﾙ");
}

void TForm1::createHints()
{
    m_hints = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
        WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
        m_window, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(m_hints, WM_SETFONT, reinterpret_cast<WPARAM>(m_fonts.form()), FALSE);
    const struct {
        HWND control;
        const wchar_t* hint;
    } hints[] = {
        { Button1, L"対象のファイルを選択します。" },
        { Edit1, L"ファイル名の共通文字列" },
        { Edit2, L"ファイル名にする開始番号を設定します。" },
        { Button2, L"変換を開始します。" },
        { Edit3, L"連番の桁数を指定します。" },
        { UpDown1, L"連番桁数を変更できます。" },
        { BitBtn1, L"終了します。" },
    };
    for (const auto& [control, hint] : hints) {
        TTTOOLINFOW tool {};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = m_window;
        tool.uId = reinterpret_cast<UINT_PTR>(control);
        tool.lpszText = const_cast<wchar_t*>(hint);
        SendMessageW(m_hints, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

bool TForm1::translateKey(MSG& message)
{
    if (!m_window)
        return false;
    if (TranslateAcceleratorW(m_window, m_keys, &message))
        return true;
    // Enter presses the push button that has the focus, as in a dialog.
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN
        && (message.hwnd == Button1 || message.hwnd == Button2 || message.hwnd == BitBtn1)) {
        SendMessageW(message.hwnd, BM_CLICK, 0, 0);
        return true;
    }
    // In an edit field Delete and Ctrl+Z edit the field; in the DarkSide
    // window they do not touch the file table.
    wchar_t target[16] = {};
    GetClassNameW(message.hwnd, target, 16);
    return _wcsicmp(target, L"Edit") != 0 && (message.hwnd == m_window || IsChild(m_window, message.hwnd))
        && TranslateAcceleratorW(m_window, m_gridKeys, &message);
}

core::ListContext TForm1::list()
{
    return { m_table, m_state, m_hooks, m_hooks, m_dialogs, m_runner, journal() };
}

core::ListContext TForm1::workerList()
{
    return { m_table, m_state, m_workerWindows, m_workerWindows, m_workerWindows, m_runner, journal() };
}

int TForm1::clientWidth() const
{
    RECT client;
    GetClientRect(m_window, &client);
    return client.right;
}

int TForm1::clientHeight() const
{
    RECT client;
    GetClientRect(m_window, &client);
    return client.bottom;
}

void TForm1::setClientSize(int width, int height)
{
    RECT outer { 0, 0, width, height };
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongW(m_window, GWL_STYLE)), TRUE,
        static_cast<DWORD>(GetWindowLongW(m_window, GWL_EXSTYLE)));
    SetWindowPos(m_window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::refreshGrid()
{
    // The table may change before the planned names are made.
    if (m_planned)
        m_planned->tableChanged();
    for (int column = 1; column <= 2; ++column) {
        std::wstring text = Wide(m_table.cell(column, 0));
        LVCOLUMNW header {};
        header.mask = LVCF_TEXT;
        header.pszText = text.data();
        ListView_SetColumn(SG1, column, &header);
    }
    // Setting the count the list has already costs Wine's list view 16 ms
    // at 1,000 rows; the repaint alone asks for every cell again.
    if (ListView_GetItemCount(SG1) != m_table.rowCount() - 1)
        ListView_SetItemCountEx(SG1, m_table.rowCount() - 1, LVSICF_NOSCROLL);
    InvalidateRect(SG1, nullptr, FALSE);
    showCurrentRow();
}

std::wstring TForm1::gridText(int column, int row)
{
    if (column == core::FileTable::Result && m_planned)
        if (std::optional<std::wstring> planned = m_planned->text(row))
            return std::move(*planned);
    return Wide(m_table.cell(column, row));
}

void TForm1::refreshGridRow(int row)
{
    if (m_planned)
        m_planned->tableChanged();
    ListView_RedrawItems(SG1, row - 1, row - 1);
}

void TForm1::showCurrentRow()
{
    // The list view selects nothing: the table's current row is drawn as
    // the selected one (NM_CUSTOMDRAW). A list view that selects deselects
    // every other item first, which under Wine costs 50 ms for 100,000 rows
    // at each step of the cursor.
    const int row = m_table.currentRow();
    if (m_drawnCurrentRow != row && m_drawnCurrentRow > 0)
        ListView_RedrawItems(SG1, m_drawnCurrentRow - 1, m_drawnCurrentRow - 1);
    m_drawnCurrentRow = row;
    ListView_RedrawItems(SG1, row - 1, row - 1);
    ListView_EnsureVisible(SG1, row - 1, FALSE);
}

void TForm1::moveCurrentRow(int row)
{
    Guard([&] {
        m_table.setCurrentRow(std::clamp(row, 1, m_table.rowCount() - 1));
        showCurrentRow();
    });
    SG1Click();
}

bool TForm1::SG1KeyDown(WPARAM key)
{
    const int current = m_table.currentRow();
    const int page = std::max(1, ListView_GetCountPerPage(SG1));
    switch (key) {
    case VK_UP:
        moveCurrentRow(current - 1);
        return true;
    case VK_DOWN:
        moveCurrentRow(current + 1);
        return true;
    case VK_PRIOR:
        moveCurrentRow(current - page);
        return true;
    case VK_NEXT:
        moveCurrentRow(current + page);
        return true;
    case VK_HOME:
        moveCurrentRow(1);
        return true;
    case VK_END:
        moveCurrentRow(m_table.rowCount() - 1);
        return true;
    default:
        return false;
    }
}

void TForm1::SG1MouseDown(POINT point, bool left)
{
    SetFocus(SG1);
    LVHITTESTINFO hit {};
    hit.pt = point;
    if (ListView_SubItemHitTest(SG1, &hit) < 0 || !(hit.flags & LVHT_ONITEM))
        return;
    moveCurrentRow(hit.iItem + 1);
    // Held by its handle (column 0), the row is dragged; the main window
    // takes the mouse until it is let go.
    if (left && hit.iSubItem == core::FileTable::Handle) {
        m_dragRow = hit.iItem + 1;
        SetCapture(m_window);
    }
}

void TForm1::PM1Popup(POINT screenPoint)
{
    KE1Click();
    TrackPopupMenu(GetSubMenu(PM1, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, 0,
        m_window, nullptr);
}

LRESULT CALLBACK TForm1::GridProc(
    HWND grid, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR formAddress)
{
    auto& form = *reinterpret_cast<TForm1*>(formAddress);
    // Keys and the mouse wait while a long command runs (the window shows
    // the rows it showed when the command began).
    if (form.m_runner.busy()
        && ((message >= WM_KEYFIRST && message <= WM_KEYLAST)
            || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)))
        return 0;
    switch (message) {
    case WM_KEYDOWN:
        if (form.SG1KeyDown(wParam))
            return 0;
        break;
    case WM_CHAR:
        // In DarkSide the digits and "-" move files; they do not search the list.
        if (form.SG1KeyPress(static_cast<wchar_t>(wParam)))
            return 0;
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
        form.SG1MouseDown({ GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) }, message != WM_RBUTTONDOWN);
        return 0;
    case WM_RBUTTONUP: {
        POINT point { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        ClientToScreen(grid, &point);
        form.PM1Popup(point);
        return 0;
    }
    default:
        break;
    }
    return DefSubclassProc(grid, message, wParam, lParam);
}

void TForm1::setStatusPanelText(int panel, const std::string& text)
{
    SendMessageW(SB1, SB_SETTEXTW, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

void TForm1::show(int showCommand)
{
    if (m_shown) {
        ShowWindow(m_window, showCommand);
        return;
    }
    m_shown = true;
    Guard([&] { FormShow(showCommand); });
    // Shown also when the settings could not be read.
    ShowWindow(m_window, showCommand);
    SetFocus(Button1);
    UpdateWindow(m_window);
}

// ---- Window events ----

void TForm1::FormCreate(const std::vector<std::string>& arguments)
{
    DragAcceptFiles(m_window, TRUE);
    m_table.setCell(core::FileTable::Name, 0, "変換前");
    m_table.setCell(core::FileTable::Result, 0, "変換後");
    m_table.setRowCount(2);
    m_table.blankRow(1);
    m_runner.run("読み込み中", [&] { core::LoadCommandLine(m_table, m_workerWindows, m_runner, arguments); });
    refreshGrid();
}

void TForm1::FormShow(int showCommand)
{
    // The window appears where the settings put it; then a settings file
    // too large to read and a batch cut short by a crash are the first
    // things the user hears about.
    std::string unread;
    Guard([&] { unread = win32face::LoadFormSettings(*this); });
    ShowWindow(m_window, showCommand);
    Guard([&] { placePreview(); });
    if (!unread.empty())
        app::ShowErrorBox(unread);
    core::Journal& records = journal();
    const core::ListContext work = workerList();
    m_runner.run("元に戻しています", [&] { core::OfferToRestore(work, records); });
    core::RefreshStatus(m_table, m_state, m_hooks);
}

void TForm1::FormResize()
{
    const shell::Size client = shell::MainClientAllowed({ clientWidth(), clientHeight() });
    if (client.width != clientWidth() || client.height != clientHeight()) {
        // The new size comes back as a size message of its own.
        setClientSize(client.width, client.height);
        return;
    }
    const shell::MainGrid grid = shell::MainGridIn(client);
    ListView_SetColumnWidth(SG1, core::FileTable::Result, grid.resultColumnWidth);
    SetWindowPos(
        SG1, nullptr, 0, 0, grid.size.width, grid.size.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(SB1, WM_SIZE, 0, 0);
}

void TForm1::placePreview()
{
    // The settings have put the window in its place.
    if (!Form3)
        return;
    Form3->loading().loadPlugins(m_state.PluginFolder);
    Form3->setShown(m_kept.previewShown);
}

void TForm1::FormClose()
{
    if (Form3) {
        RECT outer {};
        GetWindowRect(Form3->handle(), &outer);
        m_kept.previewShown = Form3->visible();
        m_kept.previewLeft = outer.left;
        m_kept.previewTop = outer.top;
        m_kept.previewWidth = outer.right - outer.left;
    }
    if (m_darkSide->shown())
        keepDarkSidePlace();
    win32face::SaveFormSettings(*this);
}

void TForm1::WMDropFiles(HDROP drop)
{
    std::vector<std::string> paths;
    for (const std::wstring& path : DroppedFiles(drop))
        paths.push_back(Narrow(path));
    DragFinish(drop);
    const core::ListContext work = workerList();
    m_runner.run("読み込み中", [&] { core::LoadDroppedPaths(work, std::move(paths)); });
}

core::Journal& TForm1::journal()
{
    // Worked out afresh, as the settings file is.
    std::vector<std::string> folders = core::JournalFolders(RunningProgramLayout().settingsFile);
    if (!m_journal || m_journal->folders() != folders)
        m_journal = std::make_unique<core::Journal>(std::move(folders));
    return *m_journal;
}

// ---- Commands ----

void TForm1::Button1Click()
{
    Guard([&] {
        const core::ListContext work = workerList();
        m_runner.run("読み込み中", [&] { core::LoadFromOpenDialog(work); });
    });
}

void TForm1::KO1Click()
{
    Guard([&] { core::OpenLastBatch(list(), journal()); });
}

void TForm1::Button2Click()
{
    Guard([&] {
        EditSidePanel fields(*this);
        win32face::WorkerSidePanel panel(m_runner, fields);
        const core::ListContext work = workerList();
        m_runner.run("変換中", [&] { core::Convert(work, panel); });
    });
}

void TForm1::KU1Click()
{
    Guard([&] {
        const core::ListContext work = workerList();
        m_runner.run("元に戻しています", [&] { core::UndoAll(work); });
    });
}

void TForm1::KD1Click()
{
    Guard([&] { core::DeleteCurrentRow(list()); });
}

void TForm1::KE1Click()
{
    Guard([&] {
        const shell::MenuState menus = shell::MenuStateFor(m_table, m_hooks);
        const UINT state = MF_BYCOMMAND | (menus.rowCommands ? MF_ENABLED : MF_GRAYED);
        for (UINT item : { IDM_K2, IDM_KS2, IDM_K6, IDM_SHOOTINGSORT1 })
            EnableMenuItem(MainMenu1, item, state);
        for (UINT item : { IDM_KD1, IDM_K3, IDM_K5, IDM_SHOOTINGSORT2 })
            EnableMenuItem(PM1, item, state);
    });
}

void TForm1::KS2Click()
{
    Guard([&] { core::SortByName(list()); });
}

void TForm1::K6Click()
{
    Guard([&] { core::SortByDate(list()); });
}

void TForm1::ShootingSort1Click()
{
    Guard([&] {
        // The first sort of a large list reads every file's metadata.
        const win32face::WaitCursor waiting;
        core::SortByShootingTime(list(), *m_shootingTimes);
    });
}

void TForm1::SameNumber1Click()
{
    Guard([&] {
        const bool on = !m_hooks.stemsShareNumbers();
        CheckMenuItem(MainMenu1, IDM_SAMENUMBER1, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
        m_planned->numberingChanged();
    });
}

void TForm1::KX1Click()
{
    Guard([&] { PostMessageW(m_window, WM_CLOSE, 0, 0); });
}

void TForm1::KM1Click()
{
    Guard([&] { m_dialogs.simple("ヘルプ無くても使えるでしょう？"); });
}

void TForm1::KA1Click()
{
    Guard([&] {
        if (!Form2)
            return;
        SetWindowTextW(Form2->Label3, Wide(app::VersionText).c_str());
        Form2->ShowModal(m_window);
    });
}

void TForm1::SUSIEPlugin1Click()
{
    Guard([&] { m_dialogs.inform(m_state.PluginFolder, "About SUSIE Plug-in Dir"); });
}

void TForm1::SG1RowMoved(int from, int to)
{
    Guard([&] {
        m_table.moveRow(from, to);
        m_table.setCurrentRow(to);
        refreshGrid();
    });
    SG1Click();
}

int TForm1::gridRowAt(POINT point) const
{
    MapWindowPoints(m_window, SG1, &point, 1);
    LVHITTESTINFO hit {};
    hit.pt = point;
    const int item = ListView_HitTest(SG1, &hit);
    return item >= 0 && (hit.flags & LVHT_ONITEM) ? item + 1 : 0;
}

void TForm1::endRowDrag(POINT point)
{
    const int from = m_dragRow;
    m_dragRow = 0;
    ReleaseCapture();
    const int to = gridRowAt(point);
    if (to != 0 && to != from)
        SG1RowMoved(from, to);
}

void TForm1::keepDarkSidePlace()
{
    RECT outer;
    GetWindowRect(m_darkSide->handle(), &outer);
    m_kept.darkSideLeft = outer.left;
    m_kept.darkSideTop = outer.top;
    m_kept.darkSideWidth = outer.right - outer.left;
}

void TForm1::DarkSide1Click()
{
    Guard([&] {
        if (m_darkSide->shown()) {
            keepDarkSidePlace();
            m_darkSide->Close();
        } else
            m_darkSide->Show(m_kept.darkSideLeft, m_kept.darkSideTop, m_kept.darkSideWidth);
    });
}

bool TForm1::SG1KeyPress(wchar_t key)
{
    if (key > 0x7f || !shell::IsDarkSideKey(static_cast<char>(key)) || !m_darkSide->shown())
        return false;
    Guard([&] {
        // A move across devices copies the file and can take a while.
        const win32face::WorkerDestinations destinations(m_runner, *m_darkSide);
        const core::ListContext work = workerList();
        m_runner.run("移動中", win32face::ProgressRunner::Unit::Bytes,
            [&] { core::MoveByKey(work, destinations, static_cast<char>(key)); });
    });
    return true;
}

void TForm1::SG1Click()
{
    ShowSelectedImage();
}

void TForm1::ShowSelectedImage()
{
    // The grid is drawn before a picture is decoded.
    UpdateWindow(SG1);
    Guard([&] {
        if (Form3)
            Form3->controller().showSelected(m_table, false);
    });
}

void TForm1::K4Click()
{
    Guard([&] {
        if (Form3)
            Form3->setShown(!Form3->visible());
    });
    ShowSelectedImage();
}

void TForm1::KV1Click()
{
    Guard([&] {
        const shell::MenuState menus = shell::MenuStateFor(m_table, m_hooks);
        CheckMenuItem(MainMenu1, IDM_K4, MF_BYCOMMAND | (menus.previewChecked ? MF_CHECKED : MF_UNCHECKED));
        CheckMenuItem(
            MainMenu1, IDM_DARKSIDE1, MF_BYCOMMAND | (menus.darkSideChecked ? MF_CHECKED : MF_UNCHECKED));
        CheckMenuItem(
            MainMenu1, IDM_PLANVIEW1, MF_BYCOMMAND | (menus.planChecked ? MF_CHECKED : MF_UNCHECKED));
    });
}

void TForm1::PlanView1Click()
{
    Guard([&] { setPlanShown(!m_planned->isShown()); });
}

void TForm1::setPlanShown(bool shown)
{
    CheckMenuItem(MainMenu1, IDM_PLANVIEW1, MF_BYCOMMAND | (shown ? MF_CHECKED : MF_UNCHECKED));
    m_planned->setShown(shown, EditSidePanel(*this));
}

void TForm1::fieldChanged()
{
    // The edit fields change as the window is made, before the view is.
    if (m_planned)
        Guard([&] { m_planned->fieldsChanged(EditSidePanel(*this)); });
}

// ---- Messages ----

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return win32face::DispatchToForm(
        window, message, wParam, lParam, &TForm1::m_window, &TForm1::handleMessage);
}

LRESULT TForm1::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // While a long command runs, the window paints and answers, but takes
    // no other command, and the program does not end half way.
    if (m_runner.busy()) {
        switch (message) {
        case WM_COMMAND:
            // An edit field's change (the side panel written for the
            // conversion) is followed while the window has the table.
            if (HIWORD(wParam) != EN_CHANGE || lParam == 0)
                return 0;
            if (m_gridRows.kept()) {
                m_fieldsMissed = true;
                return 0;
            }
            break;
        case WM_INITMENUPOPUP:
        case WM_LBUTTONUP:
        case WM_CLOSE:
            return 0;
        case WM_DROPFILES:
            DragFinish(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_QUERYENDSESSION:
            return FALSE;
        default:
            break;
        }
    }
    switch (message) {
    case WM_SIZE:
        // Before the controls exist there is nothing to lay out.
        // A minimised window has no client area to lay out.
        if (SG1 && wParam != SIZE_MINIMIZED)
            Guard([&] { FormResize(); });
        return 0;
    case WM_COMMAND:
        // A menu item or its key (no control), or a button's click.
        if (lParam == 0 || HIWORD(wParam) == BN_CLICKED)
            handleCommand(LOWORD(wParam));
        else if (HIWORD(wParam) == EN_CHANGE)
            fieldChanged();
        return 0;
    case WM_NOTIFY:
        return handleNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_INITMENUPOPUP:
        // The Edit menu (and the popup menu) opening.
        if (reinterpret_cast<HMENU>(wParam) == GetSubMenu(MainMenu1, 1)
            || reinterpret_cast<HMENU>(wParam) == GetSubMenu(PM1, 0))
            KE1Click();
        else if (reinterpret_cast<HMENU>(wParam) == GetSubMenu(MainMenu1, 2))
            KV1Click();
        return 0;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlID == IDC_BUTTON2)
            drawButton2(item);
        else if (item.CtlID == IDC_PANEL1) {
            RECT area = item.rcItem;
            FillRect(item.hDC, &area, GetSysColorBrush(COLOR_BTNFACE));
            DrawEdge(item.hDC, &area, BDR_RAISEDINNER | BDR_SUNKENOUTER, BF_RECT);
        }
        return TRUE;
    }
    case WM_ACTIVATE:
        // The focus leaves with the activation and comes back to where it
        // was, Button1 the first time, as in a dialog.
        if (LOWORD(wParam) == WA_INACTIVE)
            m_lastFocus = GetFocus();
        else if (!HIWORD(wParam))
            SetFocus(m_lastFocus && IsChild(m_window, m_lastFocus) ? m_lastFocus : Button1);
        return 0;
    case WM_LBUTTONUP:
        if (m_dragRow != 0)
            endRowDrag({ GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the mouse: the drag is off.
        if (reinterpret_cast<HWND>(lParam) != m_window)
            m_dragRow = 0;
        return 0;
    case WM_DROPFILES:
        Guard([&] { WMDropFiles(reinterpret_cast<HDROP>(wParam)); });
        return 0;
    case WM_CLOSE:
        Guard([&] { FormClose(); });
        DestroyWindow(m_window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

void TForm1::handleCommand(int id)
{
    switch (id) {
    case IDC_BUTTON1:
    case IDM_KS1:
        Button1Click();
        break;
    case IDM_KO1:
        KO1Click();
        break;
    case IDC_BUTTON2:
        Button2Click();
        break;
    case IDC_BITBTN1:
    case IDM_KX1:
        KX1Click();
        break;
    case IDM_KU1:
        KU1Click();
        break;
    case IDM_K2:
    case IDM_KD1:
        KD1Click();
        break;
    case IDM_KS2:
    case IDM_K3:
        KS2Click();
        break;
    case IDM_K6:
    case IDM_K5:
        K6Click();
        break;
    case IDM_SHOOTINGSORT1:
    case IDM_SHOOTINGSORT2:
        ShootingSort1Click();
        break;
    case IDM_SAMENUMBER1:
        SameNumber1Click();
        break;
    case IDM_K4:
        K4Click();
        break;
    case IDM_KM1:
        KM1Click();
        break;
    case IDM_SUSIEPLUGIN1:
        SUSIEPlugin1Click();
        break;
    case IDM_KA1:
        KA1Click();
        break;
    case IDM_DARKSIDE1:
        DarkSide1Click();
        break;
    case IDM_PLANVIEW1:
        PlanView1Click();
        break;
    default:
        break;
    }
}

LRESULT TForm1::handleNotify(const NMHDR& header)
{
    if (header.idFrom != IDC_SG1)
        return 0;
    switch (header.code) {
    case LVN_GETDISPINFOW: {
        auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header));
        const int row = info.item.iItem + 1;
        if ((info.item.mask & LVIF_TEXT) && row < m_gridRows.rowCount()) {
            // A cell that cannot be had (no memory) stays blank.
            const bool had = app::GuardWhilePainting([&] {
                m_cellText = m_gridRows.kept() ? m_gridRows.cell(info.item.iSubItem, row)
                                               : gridText(info.item.iSubItem, row);
            });
            if (!had)
                m_cellText.clear();
            info.item.pszText = m_cellText.data();
        }
        return 0;
    }
    case NM_CUSTOMDRAW:
        return drawGridItem(const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header)));
    case LVN_GETINFOTIPW:
        gridTip(const_cast<NMLVGETINFOTIPW&>(reinterpret_cast<const NMLVGETINFOTIPW&>(header)));
        return 0;
    default:
        return 0;
    }
}

LRESULT TForm1::drawGridItem(NMLVCUSTOMDRAW& draw)
{
    const DWORD stage = draw.nmcd.dwDrawStage;
    if (stage == CDDS_PREPAINT)
        return CDRF_NOTIFYITEMDRAW;
    if (stage != CDDS_ITEMPREPAINT && stage != (CDDS_ITEMPREPAINT | CDDS_SUBITEM))
        return CDRF_DODEFAULT;
    const int row = static_cast<int>(draw.nmcd.dwItemSpec) + 1;
    if (row == m_gridRows.currentRow()) {
        // Drawn as selected, a planned name too: the selection's colours win.
        draw.clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
        draw.clrTextBk = GetSysColor(COLOR_HIGHLIGHT);
        // Nor the list view's own highlight or focus frame over it.
        draw.nmcd.uItemState &= ~(CDIS_SELECTED | CDIS_FOCUS);
    } else if (stage & CDDS_SUBITEM) {
        // Each cell sets its own colours: the list view keeps the last ones.
        // While the worker has the table the rows shown keep their texts
        // and are drawn in the plain colours.
        draw.clrText = CLR_DEFAULT;
        draw.clrTextBk = CLR_DEFAULT;
        if (draw.iSubItem == core::FileTable::Result && !m_gridRows.kept())
            app::GuardWhilePainting([&] {
                if (const std::optional<COLORREF> planned = m_planned->colour(row)) {
                    draw.clrText = *planned;
                } else if (const std::optional<shell::MarkCellView> mark = shell::MarkCellOf(m_table, row)) {
                    draw.clrText = win32face::ColourRef(mark->text);
                    draw.clrTextBk = win32face::ColourRef(mark->background);
                }
            });
    }
    if (stage != CDDS_ITEMPREPAINT || m_gridRows.kept())
        return CDRF_DODEFAULT;
    // The cells of a row are asked for one by one only where one has colours
    // of its own: while the plan view is on, or where column 2 holds a mark.
    bool ownColours = false;
    app::GuardWhilePainting([&] { ownColours = m_planned->isShown() || shell::MarkCellOf(m_table, row); });
    return ownColours ? CDRF_NOTIFYSUBITEMDRAW : CDRF_DODEFAULT;
}

void TForm1::gridTip(NMLVGETINFOTIPW& tip)
{
    const int row = tip.iItem + 1;
    if (!tip.pszText || tip.cchTextMax <= 0)
        return;
    // Only these cells have a tip: not even a cut name shows its whole text.
    tip.pszText[0] = L'\0';
    if (m_gridRows.kept() || row < 1 || row >= m_table.rowCount())
        return;
    // A row's tip may come for the row as a whole: the cell is the one under the mouse.
    int column = tip.iSubItem;
    if (column == 0) {
        LVHITTESTINFO hit {};
        GetCursorPos(&hit.pt);
        ScreenToClient(SG1, &hit.pt);
        if (ListView_SubItemHitTest(SG1, &hit) == tip.iItem)
            column = hit.iSubItem;
    }
    if (column != core::FileTable::Result)
        return;
    // A tip that cannot be had (no memory) is left out.
    app::GuardWhilePainting([&] {
        std::optional<std::wstring> text = m_planned->tip(row);
        if (!text)
            if (const std::optional<shell::MarkCellView> mark = shell::MarkCellOf(m_table, row);
                mark && !mark->reason.empty())
                text = Wide(mark->reason);
        if (text)
            lstrcpynW(tip.pszText, text->c_str(), tip.cchTextMax);
    });
}

void TForm1::drawButton2(const DRAWITEMSTRUCT& item)
{
    // A push button whose caption is red.
    RECT area = item.rcItem;
    const bool pressed = item.itemState & ODS_SELECTED;
    DrawFrameControl(item.hDC, &area, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, (item.itemState & ODS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT) : RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(item.hDC, m_fonts.form());
    if (pressed)
        OffsetRect(&area, 1, 1);
    DrawTextW(item.hDC, L"変換", -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(item.hDC, old);
    if (item.itemState & ODS_FOCUS) {
        RECT focus = item.rcItem;
        InflateRect(&focus, -4, -4);
        DrawFocusRect(item.hDC, &focus);
    }
}
