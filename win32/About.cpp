/*
 * Creates one hidden popup window with two labels and a button, and runs it modally on demand in a
 * message loop of its own. WindowProc finds its object through the window's user data and ends the
 * loop by clearing m_open, so the window is hidden and can be shown again. RegisterWindowClass has
 * to run before the constructor.
 */
#include "win32/About.h"

#include "win32/Fonts.h"
#include "win32/FormClass.h"
#include "win32/Resources.h"

namespace {

constexpr int ClientWidth = 313;
constexpr int ClientHeight = 188;
constexpr DWORD Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD ExStyle = WS_EX_DLGMODALFRAME;

// A child at left, top with width and height.
HWND Child(
    HWND parent, int id, const wchar_t* windowClass, const wchar_t* text, DWORD style, RECT place, HFONT font)
{
    HWND child = CreateWindowExW(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, place.left, place.top,
        place.right, place.bottom, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        GetModuleHandleW(nullptr), nullptr);
    // The control only borrows the font, so the form deletes its fonts after the window is
    // destroyed.
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

} // namespace

TForm2* Form2 = nullptr;

void TForm2::RegisterWindowClass(HINSTANCE instance)
{
    win32face::RegisterFormClass(instance, ClassName, WindowProc);
}

TForm2::TForm2()
    : m_font(win32face::CreateDesignFont(15))
    , m_titleFont(win32face::CreateDesignFont(23, true))
{
    RECT outer { 0, 0, ClientWidth, ClientHeight };
    // Grows the rectangle outwards from the client area: left and top can turn negative, so the
    // outer size is taken as a difference of edges.
    AdjustWindowRectEx(&outer, Style, FALSE, ExStyle);
    m_window = CreateWindowExW(ExStyle, ClassName, L"Abort", Style, 0, 0, outer.right - outer.left,
        outer.bottom - outer.top, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    Label1 = Child(m_window, IDC_FORM2_LABEL1, L"STATIC", L"ファイル名一括変更ツール", SS_LEFT,
        { 16, 20, 290, 26 }, m_titleFont);
    // Wide enough for the version text that replaces the design text.
    Label3
        = Child(m_window, IDC_FORM2_LABEL3, L"STATIC", L"Version No.", SS_LEFT, { 219, 44, 90, 18 }, m_font);
    Button1 = Child(
        m_window, IDOK, L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, { 116, 150, 80, 30 }, m_font);
}

TForm2::~TForm2()
{
    if (m_window) {
        // With the user data cleared, messages sent during destruction get the default handling
        // and no longer reach this object.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
    DeleteObject(m_font);
    DeleteObject(m_titleFont);
}

void TForm2::ShowModal(HWND owner)
{
    RECT outer;
    GetWindowRect(m_window, &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    // Centred anew at each showing: a box 320 wide on a screen 1920 wide starts at (1920 - 320) /
    // 2 = 800.
    SetWindowPos(m_window, HWND_TOP, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
        (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE);
    // The owner stays below the box and takes no input while it is open.
    SetWindowLongPtrW(m_window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    EnableWindow(owner, FALSE);
    m_open = true;
    ShowWindow(m_window, SW_SHOW);
    SetFocus(Button1);
    MSG message;
    while (m_open && GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(m_window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // GetMessageW has taken WM_QUIT off the queue; posting it again lets the caller's loop end
    // too, with the same exit code.
    if (message.message == WM_QUIT)
        PostQuitMessage(static_cast<int>(message.wParam));
    // Enabled before the box hides, since Windows would otherwise pass over the disabled owner and
    // activate another window.
    EnableWindow(owner, TRUE);
    ShowWindow(m_window, SW_HIDE);
    SetActiveWindow(owner);
}

LRESULT CALLBACK TForm2::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // lpCreateParams is the this pointer given to CreateWindowExW; messages that arrive earlier
    // find null and get the default handling.
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* form = reinterpret_cast<TForm2*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_COMMAND:
        // OK, Enter and Escape end the box.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            form->m_open = false;
        return 0;
    case WM_CLOSE:
        form->m_open = false;
        return 0;
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == form->Label1) {
            const auto dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, RGB(0, 0, 255));
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            // The system owns this brush, so it is never deleted here.
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
