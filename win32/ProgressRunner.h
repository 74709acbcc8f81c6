#pragma once

#include "core/Progress.h"
#include "shell/ProgressPolicy.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace win32face {

// Long commands of the main window, on the progress policy of shell/.
// run() hands a command to a worker thread while the window's thread keeps
// its messages going: the windows paint and answer messages, user input
// waits in the queue (the windows are disabled), and once the work has
// taken the policy's delay a modal progress window shows the count done and
// "キャンセル", which stops the work before its next file. Work that ends
// sooner shows nothing at all.
//
// The worker never touches a window: what the command asks of the windows
// (the view hooks, the message boxes, the side panel) goes to the window's
// thread through onWindowThread(), the worker waiting meanwhile. The table
// is the worker's from the start of run() to its end except during those
// calls; tableLent tells the window when it may not read it.
class ProgressRunner : public core::Progress {
public:
    using Unit = shell::ProgressPolicy::Unit;
    static constexpr const wchar_t* DialogClassName = L"TProgressForm";
    static constexpr std::chrono::milliseconds DefaultDelay = shell::ProgressPolicy::DefaultDelay;

    ProgressRunner() = default;
    ~ProgressRunner() override;
    ProgressRunner(const ProgressRunner&) = delete;
    ProgressRunner& operator=(const ProgressRunner&) = delete;

    // The main window (the dialog's owner and caption; its thread is the
    // window thread) and the dialog's font. Once, on the window's thread.
    void setWindow(HWND window, HFONT font);

    // Runs the work on a worker thread and returns when it has ended; an
    // exception the work threw is thrown again here, on the window's thread.
    // Does nothing while another command runs.
    void run(const std::string& label, Unit unit, const std::function<void()>& work);
    void run(const std::string& label, const std::function<void()>& work) { run(label, Unit::Files, work); }

    // Runs the call on the window's thread (directly when already there)
    // and waits for it; an exception it throws comes out here.
    void onWindowThread(const std::function<void()>& call) const;
    // The same for a call that neither reads nor changes the table nor
    // what the grid shows of it (a field, a menu's check, a status text):
    // the worker keeps the table meanwhile, and the rows kept for the grid
    // are not copied again afterwards (a millisecond for 1,000 rows).
    void onWindowThreadWithoutTable(const std::function<void()>& call) const;
    // The same for a question to the user (a message box, the open dialog):
    // the windows take input again while it is shown.
    void askOnWindowThread(const std::function<void()>& call) const;

    // A command runs on the worker (window thread only).
    bool busy() const { return m_busy; }
    // Between the first step and finish() (window thread only).
    bool isRunning() const { return m_running; }

    // The worker's side; outside run() they do nothing.
    bool step(std::size_t done, std::size_t total) override;
    void finish() override;

    // How long work goes before the dialog shows (not while a command runs).
    void setDelay(std::chrono::milliseconds delay) { m_policy.setDelay(delay); }
    // The progress window while it is shown, else null.
    HWND dialog() const { return m_dialog; }

    // Called on the window's thread. The work started (its first step) or
    // ended (finish), as the plan view learns it.
    std::function<void(bool running)> runningChanged;
    // The progress window has just been shown.
    std::function<void(HWND dialog)> dialogShown;
    // The worker may change the table from now on (true): the window draws
    // what it showed last; or the window's thread has it again (false).
    std::function<void(bool lent)> tableLent;

private:
    struct Call;
    static LRESULT CALLBACK CallProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void send(const std::function<void()>& call, bool lend, bool ask) const;
    void lend(bool lent) const;
    void holdInput();
    void setInput(bool enabled) const;
    void pump(HANDLE done);
    void started();
    void stopped();
    void showDialog(std::size_t done, std::size_t total);
    void update(std::size_t done, std::size_t total);
    void closeDialog();

    HWND m_window = nullptr;
    HFONT m_font = nullptr;
    DWORD m_windowThread = 0;
    // A message-only window of the window's thread that runs the worker's calls.
    HWND m_calls = nullptr;
    HWND m_dialog = nullptr;
    HWND m_label = nullptr;
    HWND m_bar = nullptr;

    std::string m_text; // the label, UTF-8
    Unit m_unit = Unit::Files;
    // The worker's; the window's thread sets the delay between commands.
    shell::ProgressPolicy m_policy;
    std::atomic<bool> m_cancelRequested { false };
    // The latest count for the dialog, and whether its message is on the way.
    std::atomic<std::size_t> m_done { 0 };
    std::atomic<std::size_t> m_total { 0 };
    std::atomic<bool> m_countPosted { false };
    std::atomic<DWORD> m_workerThread { 0 };
    bool m_busy = false;
    bool m_running = false;
    // The windows disabled while the command runs.
    std::vector<HWND> m_held;
};

} // namespace win32face
