#include "win32/ProgressRunner.h"

#include "platform/win32/WideText.h"
#include "win32/FormClass.h"
#include "win32/WindowText.h"

#include <commctrl.h>

#include <stdexcept>
#include <thread>

using platform::win32::Wide;

namespace win32face {

namespace {

    constexpr const wchar_t* CallsClassName = L"RenumbraWorkerCalls";
    constexpr UINT CallMessage = WM_APP + 1;
    // The dialog's count changed (posted: the work does not wait for it).
    constexpr UINT CountMessage = WM_APP + 2;

    // The dialog's client area and its controls.
    constexpr int DialogWidth = 320;
    constexpr int DialogHeight = 104;

    HWND Child(HWND parent, const wchar_t* windowClass, const wchar_t* text, DWORD style, RECT place, int id,
        HFONT font)
    {
        HWND child = CreateWindowExW(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, place.left,
            place.top, place.right, place.bottom, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
            GetModuleHandleW(nullptr), nullptr);
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return child;
    }

    BOOL CALLBACK NoteHeld(HWND window, LPARAM list)
    {
        if (!IsWindowVisible(window) || !IsWindowEnabled(window))
            return TRUE;
        try {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        } catch (...) {
            return FALSE; // no memory: the windows found so far are held
        }
    }

} // namespace

struct ProgressRunner::Call {
    const std::function<void()>* call;
    bool lend; // the call may read the table
    bool ask; // the call asks the user: the windows take input
    std::exception_ptr error;
};

ProgressRunner::~ProgressRunner()
{
    closeDialog();
    if (m_calls)
        DestroyWindow(m_calls);
}

void ProgressRunner::setWindow(HWND window, HFONT font)
{
    m_window = window;
    m_font = font;
    m_windowThread = GetCurrentThreadId();
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW calls {};
    calls.cbSize = sizeof calls;
    calls.lpfnWndProc = CallProc;
    calls.hInstance = instance;
    calls.lpszClassName = CallsClassName;
    RegisterClassExW(&calls);
    RegisterFormClass(instance, DialogClassName, DialogProc);
    INITCOMMONCONTROLSEX controls { sizeof controls, ICC_PROGRESS_CLASS };
    InitCommonControlsEx(&controls);
    m_calls = CreateWindowExW(0, CallsClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
}

void ProgressRunner::run(const std::string& label, Unit unit, const std::function<void()>& work)
{
    if (m_busy)
        return;
    if (!m_calls) {
        // No window to keep going: the work runs here.
        work();
        return;
    }
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!done)
        throw std::runtime_error("作業を始められません");
    m_text = label;
    m_unit = unit;
    m_cancelRequested = false;
    const HWND focus = GetFocus();
    m_busy = true;
    std::exception_ptr error;
    try {
        holdInput();
        lend(true);
        std::thread worker([&] {
            m_workerThread = GetCurrentThreadId();
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
            m_workerThread = 0;
            SetEvent(done);
        });
        pump(done);
        worker.join();
    } catch (...) {
        // No worker could be started: nothing of the work was done.
        error = std::current_exception();
    }
    CloseHandle(done);
    lend(false);
    // Work that ended by an error between its first step and finish().
    if (m_policy.finish())
        stopped();
    setInput(true);
    m_held.clear();
    m_busy = false;
    if (focus && IsWindow(focus) && !GetFocus())
        SetFocus(focus);
    if (error)
        std::rethrow_exception(error);
}

void ProgressRunner::pump(HANDLE done)
{
    // Until the dialog shows, the windows paint and answer what is sent to
    // them; posted messages and user input wait in the queue for the work's
    // end. Then the dialog takes everything, and input meant for the
    // disabled windows goes, as a modal dialog's owner drops it.
    bool quit = false;
    WPARAM quitCode = 0;
    for (;;) {
        MSG message;
        for (;;) {
            if (!m_dialog) {
                if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_SENDMESSAGE | PM_QS_PAINT))
                    break;
            } else if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                break;
            }
            if (message.message == WM_QUIT) {
                quit = true;
                quitCode = message.wParam;
                continue;
            }
            const bool input = (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST)
                || (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST);
            if (input && m_dialog && message.hwnd != m_dialog && !IsChild(m_dialog, message.hwnd))
                continue;
            if (m_dialog && IsDialogMessageW(m_dialog, &message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const DWORD wake = m_dialog ? QS_ALLINPUT : QS_SENDMESSAGE | QS_PAINT;
        if (MsgWaitForMultipleObjectsEx(1, &done, INFINITE, wake, 0) == WAIT_OBJECT_0)
            break;
    }
    if (quit)
        PostQuitMessage(static_cast<int>(quitCode));
}

void ProgressRunner::onWindowThread(const std::function<void()>& call) const
{
    send(call, true, false);
}

void ProgressRunner::onWindowThreadWithoutTable(const std::function<void()>& call) const
{
    send(call, false, false);
}

void ProgressRunner::askOnWindowThread(const std::function<void()>& call) const
{
    send(call, true, true);
}

void ProgressRunner::send(const std::function<void()>& call, bool lend, bool ask) const
{
    if (GetCurrentThreadId() == m_windowThread || !m_calls) {
        call();
        return;
    }
    Call message { &call, lend, ask, nullptr };
    SendMessageW(m_calls, CallMessage, 0, reinterpret_cast<LPARAM>(&message));
    if (message.error)
        std::rethrow_exception(message.error);
}

LRESULT CALLBACK ProgressRunner::CallProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* runner = FormOf<ProgressRunner>(window, message, lParam);
    if (message == CountMessage && runner) {
        runner->m_countPosted = false;
        if (runner->m_dialog)
            runner->update(runner->m_done, runner->m_total);
        return 0;
    }
    if (message != CallMessage || !runner)
        return DefWindowProcW(window, message, wParam, lParam);
    auto& call = *reinterpret_cast<Call*>(lParam);
    // The worker waits meanwhile: the table is the window's for the call.
    if (call.lend)
        runner->lend(false);
    if (call.ask)
        runner->setInput(true);
    try {
        (*call.call)();
    } catch (...) {
        call.error = std::current_exception();
    }
    if (call.ask)
        runner->setInput(false);
    if (call.lend)
        runner->lend(true);
    return 0;
}

void ProgressRunner::lend(bool lent) const
{
    if (!tableLent)
        return;
    try {
        tableLent(lent);
    } catch (...) {
        // The window then draws blank cells until the work ends.
    }
}

void ProgressRunner::holdInput()
{
    m_held.clear();
    EnumThreadWindows(m_windowThread, NoteHeld, reinterpret_cast<LPARAM>(&m_held));
    setInput(false);
}

void ProgressRunner::setInput(bool enabled) const
{
    for (HWND window : m_held)
        if (IsWindow(window))
            EnableWindow(window, enabled);
}

bool ProgressRunner::step(std::size_t done, std::size_t total)
{
    if (m_workerThread.load() != GetCurrentThreadId())
        return true;
    const shell::ProgressPolicy::Step due = m_policy.step(shell::ProgressPolicy::Clock::now());
    if (due.started)
        send([this] { started(); }, true, false);
    if (due.showDialog) {
        send(
            [&] {
                showDialog(done, total);
                if (m_dialog && dialogShown)
                    dialogShown(m_dialog);
            },
            false, false);
    } else if (due.refresh) {
        // The window's thread paints on its own; only the dialog's count
        // goes to it, posted, for a call that waits costs a thread switch
        // each way under Wine, which shows in the time of a conversion.
        m_done = done;
        m_total = total;
        if (!m_countPosted.exchange(true))
            PostMessageW(m_calls, CountMessage, 0, 0);
    }
    if (m_cancelRequested.load())
        m_policy.cancel();
    return !m_policy.cancelled();
}

void ProgressRunner::finish()
{
    if (m_workerThread.load() != GetCurrentThreadId())
        return;
    if (m_policy.finish())
        send([this] { stopped(); }, true, false);
}

void ProgressRunner::started()
{
    m_running = true;
    if (runningChanged)
        runningChanged(true);
}

void ProgressRunner::stopped()
{
    closeDialog();
    m_running = false;
    if (runningChanged)
        runningChanged(false);
}

void ProgressRunner::showDialog(std::size_t done, std::size_t total)
{
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_DLGMODALFRAME;
    RECT outer { 0, 0, DialogWidth, DialogHeight };
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    // Over the middle of the main window, with its caption.
    RECT owner {};
    GetWindowRect(m_window, &owner);
    const std::wstring caption = WideWindowText(m_window);
    m_dialog = CreateWindowExW(exStyle, DialogClassName, caption.c_str(), style,
        owner.left + (owner.right - owner.left - width) / 2,
        owner.top + (owner.bottom - owner.top - height) / 2, width, height, m_window, nullptr,
        GetModuleHandleW(nullptr), this);
    if (!m_dialog)
        return; // the work goes on without one
    m_label = Child(
        m_dialog, L"STATIC", L"", SS_LEFT | SS_NOPREFIX, { 12, 12, DialogWidth - 24, 16 }, -1, m_font);
    m_bar = Child(m_dialog, PROGRESS_CLASSW, L"", 0, { 12, 36, DialogWidth - 24, 18 }, -1, m_font);
    HWND cancel = Child(m_dialog, L"BUTTON", L"キャンセル", WS_TABSTOP | BS_DEFPUSHBUTTON,
        { (DialogWidth - 88) / 2, 66, 88, 26 }, IDCANCEL, m_font);
    // The count goes in while the window is hidden, and the window paints
    // from the loop once the worker goes on: painting it at once would
    // cost the worker ten milliseconds of waiting under Wine.
    update(done, total);
    ShowWindow(m_dialog, SW_SHOW);
    SetFocus(cancel);
}

void ProgressRunner::update(std::size_t done, std::size_t total)
{
    const shell::ProgressBar bar = shell::ProgressBarOf(done, total, m_unit);
    SendMessageW(m_bar, PBM_SETRANGE32, 0, bar.maximum);
    SendMessageW(m_bar, PBM_SETPOS, static_cast<WPARAM>(bar.value), 0);
    SetWindowTextW(m_label, Wide(shell::ProgressText(m_text, done, total, m_unit)).c_str());
}

void ProgressRunner::closeDialog()
{
    if (!m_dialog)
        return;
    // The activation goes back to the main window, as from a modal dialog;
    // it goes on taking no input while the command runs.
    const bool held = m_window && !IsWindowEnabled(m_window);
    if (held)
        EnableWindow(m_window, TRUE);
    HWND dialog = m_dialog;
    m_dialog = m_label = m_bar = nullptr;
    DestroyWindow(dialog);
    if (held)
        EnableWindow(m_window, FALSE);
}

LRESULT CALLBACK ProgressRunner::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* runner = FormOf<ProgressRunner>(window, message, lParam);
    if (runner) {
        // キャンセル, Esc and the close box stop the work before its next file.
        if ((message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || message == WM_CLOSE) {
            runner->m_cancelRequested = true;
            return 0;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace win32face
