#pragma once

#include "core/Conversion.h"
#include "core/FileTable.h"
#include "core/Journal.h"
#include "core/ListContext.h"
#include "core/ListModes.h"
#include "core/ListState.h"
#include "core/ListView.h"
#include "core/Progress.h"
#include "shell/WindowPlaces.h"
#include "win32/Fonts.h"
#include "win32/MessageBoxes.h"
#include "win32/PlannedNames.h"
#include "win32/ProgressRunner.h"
#include "win32/ShownRows.h"
#include "win32/WorkerCalls.h"

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

class TForm1;
class TForm4;

namespace platform {
class ShootingTimes;
}

// What the main window adds to the commands on the file table: the grid and
// the status line follow the table, and the Edit menu's check mark answers
// whether the files of one shot share a number. The preview follows the
// current row; DarkSide is on while the DarkSide window is shown.
class MainHooks : public core::ListView, public core::ListModes {
public:
    explicit MainHooks(TForm1& form)
        : m_form(form)
    {
    }

    void tableChanged() override;
    void rowChanged(int row) override;
    void showStatus(const std::string& folderPanel, const std::string& countPanel) override;
    void currentRowSelected() override;
    void showSelectedImage() override;
    void clearImage() override;
    bool previewOn() const override;
    // The Edit menu's "拡張子違いは同番号" check mark.
    bool stemsShareNumbers() const override;
    bool darkSideOn() const override;
    // The View menu's "変換予定表示".
    bool planShown() const override;

private:
    TForm1& m_form;
};

// The side panel's three fields as the conversion reads them (UTF-8).
class EditSidePanel : public core::SidePanel {
public:
    explicit EditSidePanel(TForm1& form)
        : m_form(form)
    {
    }
    std::string fixedString() const override;
    std::string startNumber() const override;
    void setStartNumber(const std::string& text) override;
    std::string digitCount() const override;

private:
    TForm1& m_form;
};

// The main window "ファイル名一括変更ツール Renumbra" as a Win32 window of the
// class "TForm1": the side panel, the file grid SG1 (an owner-data ListView
// over the file table, the current row kept by the table), the status line
// SB1 and the menus of the resource file. Every handler runs inside the one
// error guard and forwards to the core; the long commands (loading,
// conversion, undo, the restore at start, DarkSide moves) run on the
// progress runner's worker, and while one runs the window refuses others.
class TForm1 {
public:
    static constexpr int DesignClientWidth = shell::MainDesignClient.width;
    static constexpr int DesignClientHeight = shell::MainDesignClient.height;
    static constexpr int MaxClientWidth = shell::MainMaxClientWidth;
    static constexpr const wchar_t* ClassName = L"TForm1";

    // Creates the window (hidden) with its controls and enters the command
    // line's files (UTF-8 paths).
    explicit TForm1(const std::vector<std::string>& arguments);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // Shows the window; the first showing loads the settings (the window
    // appears at their place), offers to restore a batch cut short, refreshes
    // the status and puts the focus on Button1, the first of the tab order.
    void show(int showCommand);

    HWND handle() const { return m_window; }
    // The tooltips that show the controls' hints.
    HWND hints() const { return m_hints; }

    // Turns a key of a menu item into its command; true when it did. The
    // message loop calls it before the dialog navigation.
    bool translateKey(MSG& message);

    HWND Button1 = nullptr;
    HWND Edit1 = nullptr;
    HWND Edit2 = nullptr;
    HWND Button2 = nullptr;
    HWND Edit3 = nullptr;
    HWND UpDown1 = nullptr;
    HWND SG1 = nullptr;
    HWND BitBtn1 = nullptr;
    HWND Panel1 = nullptr;
    HWND Label1 = nullptr;
    HWND Label2 = nullptr;
    HWND Label3 = nullptr;
    HMENU MainMenu1 = nullptr;
    HMENU PM1 = nullptr;
    HWND SB1 = nullptr;

    core::FileTable& table() { return m_table; }
    core::ListState& listState() { return m_state; }
    win32face::MessageBoxes& dialogs() { return m_dialogs; }
    // Where the long commands run and show their progress.
    win32face::ProgressRunner& progressRunner() { return m_runner; }

    // The client area, menu bar excluded.
    int clientWidth() const;
    int clientHeight() const;
    void setClientSize(int width, int height);

    // The grid follows the table: item count, the rows' texts, the current row.
    void refreshGrid();
    void refreshGridRow(int row);
    // The text the grid shows in a cell of the table: a planned name or the cell.
    std::wstring gridText(int column, int row);
    // Draws the table's current row as the selected one and scrolls it into view.
    void showCurrentRow();
    void setStatusPanelText(int panel, const std::string& text);

    // The preview's and the DarkSide window's places: the ones the settings
    // gave them (kept reachable), taken back from the preview at close and
    // from the DarkSide window as it is hidden, so that a save gives back
    // the places the windows had.
    struct KeptSettings {
        bool previewShown = false;
        int previewLeft = 100, previewTop = 100, previewWidth = 0;
        int darkSideLeft = 300, darkSideTop = 300, darkSideWidth = 0;
    };
    KeptSettings& keptSettings() { return m_kept; }

    // The journal of conversions beside the settings file (or in the
    // user's state folder where that cannot be written).
    core::Journal& journal();

    void Button1Click();
    void KO1Click();
    void Button2Click();
    void KU1Click();
    void KD1Click();
    void KE1Click();
    void KS2Click();
    void K6Click();
    void ShootingSort1Click();
    void SameNumber1Click();
    void KX1Click();
    void KM1Click();
    void KA1Click();
    void SUSIEPlugin1Click();
    void DarkSide1Click();
    void SG1Click();
    // The preview (TForm3) shows the current row's picture.
    void ShowSelectedImage();
    void K4Click();
    // The View menu opening: the check marks of "イメージ表示" and "DarkSide".
    void KV1Click();
    // A character typed into the grid; true when DarkSide took it.
    bool SG1KeyPress(wchar_t key);
    // The DarkSide window, hidden while DarkSide is off.
    TForm4& darkSide() { return *m_darkSide; }
    // The View menu's planned names in column 2 (PlannedNames.h).
    win32face::PlannedNames& plannedNames() { return *m_planned; }
    void PlanView1Click();
    // Shows or hides the planned names, the menu's check mark with them.
    void setPlanShown(bool shown);
    // A long command starts or ends: the planned names give way meanwhile.
    // The progress runner calls it around the work it runs.
    void longCommandRunning(bool running) { m_planned->setSuspended(running); }
    // A row dragged by its handle (column 0) and let go on another row.
    void SG1RowMoved(int from, int to);

    // Registers the window class; once per process.
    static void RegisterWindowClass(HINSTANCE instance);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleNotify(const NMHDR& header);
    void handleCommand(int id);
    void drawButton2(const DRAWITEMSTRUCT& item);
    // SG1's custom drawing: the current row as the selected one, the planned names' colours.
    LRESULT drawGridItem(NMLVCUSTOMDRAW& draw);
    // SG1's tooltip of a row: a planned rename's reason to fail, a mark's reason.
    void gridTip(NMLVGETINFOTIPW& tip);
    // A keystroke in Edit1, Edit2 or Edit3.
    void fieldChanged();
    // The table row of the grid under a point of the main window; 0 for none.
    int gridRowAt(POINT point) const;
    // The grid's keys and mouse buttons, before the list view's own: the
    // program keeps the current row (see showCurrentRow).
    static LRESULT CALLBACK GridProc(
        HWND grid, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR formAddress);
    bool SG1KeyDown(WPARAM key);
    void SG1MouseDown(POINT point, bool left);
    void PM1Popup(POINT screenPoint);
    // Makes a row (clamped to the data rows) current and raises the grid's click.
    void moveCurrentRow(int row);
    void endRowDrag(POINT point);
    // The DarkSide window's place as the settings keep it.
    void keepDarkSidePlace();

    void createComponents();
    void createHints();
    HWND createControl(const wchar_t* windowClass, const wchar_t* text, DWORD style, int x, int y, int width,
        int height, int id, HFONT font, DWORD exStyle = 0);

    void FormCreate(const std::vector<std::string>& arguments);
    void FormShow(int showCommand);
    void FormResize();
    void FormClose();
    // The preview (placed by the settings) with its plug-ins loaded, shown or not.
    void placePreview();
    void WMDropFiles(HDROP drop);

    core::ListContext list();
    // The same for a command on the runner's worker.
    core::ListContext workerList();

    HWND m_window = nullptr;
    core::FileTable m_table;
    core::ListState m_state;
    MainHooks m_hooks;
    win32face::ProgressRunner m_runner;
    win32face::MessageBoxes m_dialogs;
    // The windows as the runner's worker reaches them.
    win32face::WorkerWindows m_workerWindows { m_runner, m_hooks, m_hooks, m_dialogs };
    // What the grid draws while the worker has the table.
    win32face::ShownRows m_gridRows { m_table };
    // The side panel changed while the worker had the table: the planned
    // names follow once the window has it again.
    bool m_fieldsMissed = false;
    win32face::DesignFonts m_fonts;
    KeptSettings m_kept;
    std::unique_ptr<core::Journal> m_journal;
    class DarkSideLink;
    std::unique_ptr<DarkSideLink> m_darkSideLink;
    std::unique_ptr<TForm4> m_darkSide;
    std::unique_ptr<win32face::PlannedNames> m_planned;
    // The shooting times read so far this session.
    std::unique_ptr<platform::ShootingTimes> m_shootingTimes;
    bool m_shown = false;
    HWND m_hints = nullptr;
    HACCEL m_keys = nullptr;
    HACCEL m_gridKeys = nullptr;
    // The row drawn as the current one.
    int m_drawnCurrentRow = 0;
    // The row held by its handle while it is dragged; 0 for none.
    int m_dragRow = 0;
    // The control that had the focus when the window was last deactivated.
    HWND m_lastFocus = nullptr;
    // The text the grid shows for a cell lives until the next request.
    std::wstring m_cellText;
};
