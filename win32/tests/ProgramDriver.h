#pragma once

// Drives a running Renumbra.exe from the test process by window messages:
// the controls found by their identifiers, the message boxes by their class
// and owner process, the grid's and status line's texts read through memory
// in the program's process.

#include "platform/win32/WideText.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace wintest {

// Polls until the condition holds or the time is up; whether it held.
bool WaitFor(const std::function<bool()>& condition, DWORD milliseconds = 10000);

// A message box (dialog class "#32770") the program shows.
struct Box {
    HWND window = nullptr;
    std::string caption;
    std::string text;
    // Which of IDOK, IDYES, IDNO the box offers.
    std::vector<int> buttons;
};

class RunningProgram {
public:
    // Starts the executable with the arguments (UTF-8), the working folder
    // being the executable's own, and waits for its main window.
    RunningProgram(const std::string& executable, const std::vector<std::string>& arguments);
    // Ends the program if a test left it running.
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    HWND window() const { return m_window; }
    HWND control(int id) const { return GetDlgItem(m_window, id); }

    void setText(int id, const std::string& text) const;
    std::string text(HWND window) const;
    // Presses a button (BM_CLICK), or chooses a menu item, without waiting
    // for the command: it may show a modal box.
    void click(int id) const;
    void choose(int menuItem) const;

    // The program's visible top-level window of that class, or null after 10 s.
    HWND waitForWindow(const wchar_t* windowClass) const;
    // The next box the program shows, or a box with no window after 10 s.
    Box waitForBox() const;
    // Answers a box with one of its buttons and waits until it is gone.
    void answer(const Box& box, int button) const;
    // The control with the keyboard focus in the program's window thread.
    HWND focus() const;
    // The window that holds the mouse capture in the program's window thread.
    HWND capture() const;
    // Makes the main window the active one (tests run side by side, each
    // program's window taking the activation when it appears).
    void activate() const;

    // The grid's data rows (from 1) and the status line's panels.
    int gridRows() const;
    std::string gridCell(int column, int row) const;
    std::string statusPanel(int panel) const;
    // A cell of another list view of the program (item and column from 0).
    std::string listCell(HWND list, int column, int item) const;
    // A text the window writes into a buffer whose length and address are
    // the message's two arguments (CDM_GETFOLDERPATH and the like).
    std::string bufferText(HWND window, UINT message) const;

    // Closes the main window and waits for the program's end; its exit code.
    DWORD close();
    // Whether the program ends within 10 s.
    bool waitForExit() const;

private:
    // Sends a message whose answer is a text the program writes into a
    // block of its own memory: a list item's text, or a plain text buffer.
    std::wstring remoteText(HWND window, UINT message, WPARAM wParam, bool listItem, int subItem) const;
    static constexpr size_t TextLength = 1024;

    PROCESS_INFORMATION m_process {};
    HWND m_window = nullptr;
    DWORD m_threadId = 0;
};

} // namespace wintest
