/*
 * Starts the program under test as a child process and works its windows from outside through
 * window messages. The constructor launches it and waits for its main window; the handle, process
 * and thread found there serve the later calls. Actions that may open a modal box are posted, and
 * the caller then polls with a time limit, while texts are read with sent messages that return
 * once answered. Control texts cross the process border by themselves; list cells and status
 * panels go through a block allocated inside the program. The destructor ends a program that is
 * still running.
 */
#include "win32/tests/ProgramDriver.h"

#include "win32/Resources.h"

#include <commctrl.h>

#include <stdexcept>

using platform::win32::Narrow;
using platform::win32::Wide;

namespace wintest {

namespace {

    std::wstring ClassOf(HWND window)
    {
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        return name;
    }

    // A window that has gone leaves the process at 0, so it matches no started program.
    DWORD ProcessOf(HWND window)
    {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        return process;
    }

    struct Search {
        DWORD process;
        const wchar_t* windowClass;
        HWND found;
    };

    // TRUE goes on to the next window; FALSE ends the enumeration, so the first match is the one
    // kept.
    BOOL CALLBACK NoteWindow(HWND window, LPARAM data)
    {
        auto& s = *reinterpret_cast<Search*>(data);
        if (ProcessOf(window) != s.process || !IsWindowVisible(window) || ClassOf(window) != s.windowClass)
            return TRUE;
        s.found = window;
        return FALSE;
    }

    // The visible top-level window of the process whose class is the one asked for.
    HWND FindTopLevel(DWORD process, const wchar_t* windowClass)
    {
        Search search { process, windowClass, nullptr };
        EnumWindows(NoteWindow, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    std::string Quoted(const std::string& argument)
    {
        return "\"" + argument + "\"";
    }

} // namespace

// The condition is tested before the clock, so it runs at least once even with a limit of 0, and
// then about every 20 ms.
bool WaitFor(const std::function<bool()>& condition, DWORD milliseconds)
{
    const ULONGLONG end = GetTickCount64() + milliseconds;
    for (;;) {
        if (condition())
            return true;
        if (GetTickCount64() > end)
            return false;
        Sleep(20);
    }
}

RunningProgram::RunningProgram(const std::string& executable, const std::vector<std::string>& arguments)
{
    std::string commandLine = Quoted(executable);
    for (const std::string& argument : arguments)
        commandLine += " " + Quoted(argument);
    // CreateProcessW may write into its command line, so it gets a modifiable string of its own.
    std::wstring line = Wide(commandLine);
    // The program starts in its own folder: C:\out\app.exe gives C:\out.
    const std::wstring folder = Wide(executable.substr(0, executable.find_last_of('\\')));
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    if (!CreateProcessW(Wide(executable).c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
            folder.c_str(), &startup, &m_process))
        throw std::runtime_error("cannot start " + executable);
    m_window = waitForWindow(L"TForm1");
    if (!m_window)
        throw std::runtime_error("no main window");
    // focus() and capture() ask about this thread, the one that owns the main window.
    m_threadId = GetWindowThreadProcessId(m_window, nullptr);
}

RunningProgram::~RunningProgram()
{
    if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) {
        // Termination only begins here; the wait after it gives the process up to 5 seconds to be
        // gone.
        TerminateProcess(m_process.hProcess, 1);
        WaitForSingleObject(m_process.hProcess, 5000);
    }
    CloseHandle(m_process.hThread);
    CloseHandle(m_process.hProcess);
}

void RunningProgram::setText(int id, const std::string& text) const
{
    SendMessageW(control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

std::string RunningProgram::text(HWND window) const
{
    wchar_t text[4096] = {};
    SendMessageW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text));
    return Narrow(text);
}

// Posted, because a click that opens a modal box would hold a sent message until the box closes,
// and the test could not answer it.
void RunningProgram::click(int id) const
{
    PostMessageW(control(id), BM_CLICK, 0, 0);
}

void RunningProgram::choose(int menuItem) const
{
    PostMessageW(m_window, WM_COMMAND, MAKEWPARAM(menuItem, 0), 0);
}

HWND RunningProgram::waitForWindow(const wchar_t* windowClass) const
{
    HWND window = nullptr;
    WaitFor([&] { return (window = FindTopLevel(m_process.dwProcessId, windowClass)) != nullptr; });
    return window;
}

// On a timeout the box comes back with a null window and nothing else read.
Box RunningProgram::waitForBox() const
{
    Box box;
    box.window = waitForWindow(L"#32770");
    if (!box.window)
        return box;
    box.caption = text(box.window);
    // The box's text is its one static control that holds text.
    for (HWND child = GetWindow(box.window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::wstring childClass = ClassOf(child);
        if (_wcsicmp(childClass.c_str(), L"Static") == 0) {
            // A static control that only shows an icon has no text and must not replace the
            // message.
            const std::string childText = text(child);
            if (!childText.empty())
                box.text = childText;
        }
    }
    for (int button : { IDOK, IDYES, IDNO, IDCANCEL })
        if (GetDlgItem(box.window, button))
            box.buttons.push_back(button);
    return box;
}

// Returns once the box is gone or the wait runs out, so that the next waitForBox does not find the
// same box.
void RunningProgram::answer(const Box& box, int button) const
{
    PostMessageW(GetDlgItem(box.window, button), BM_CLICK, 0, 0);
    WaitFor([&] { return !IsWindow(box.window); });
}

HWND RunningProgram::focus() const
{
    // GetFocus sees only the caller's own input queue; this call reads another thread's, and fails
    // unless cbSize is set.
    GUITHREADINFO thread {};
    thread.cbSize = sizeof thread;
    return GetGUIThreadInfo(m_threadId, &thread) ? thread.hwndFocus : nullptr;
}

HWND RunningProgram::capture() const
{
    GUITHREADINFO thread {};
    thread.cbSize = sizeof thread;
    return GetGUIThreadInfo(m_threadId, &thread) ? thread.hwndCapture : nullptr;
}

void RunningProgram::activate() const
{
    SetForegroundWindow(m_window);
}

// Windows does not carry the pointers of these control messages across processes, so the buffer
// must lie in the program's memory. The item is written in this process's layout, so both
// processes need the same pointer size.
std::wstring RunningProgram::remoteText(
    HWND window, UINT message, WPARAM wParam, bool listItem, int subItem) const
{
    // One block in the program: the request (a list item) and the text after it.
    const size_t textOffset = sizeof(LVITEMW);
    const size_t size = textOffset + TextLength * sizeof(wchar_t);
    char* remote = static_cast<char*>(
        VirtualAllocEx(m_process.hProcess, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!remote)
        return L"";
    std::vector<char> local(size, 0);
    LPARAM argument = reinterpret_cast<LPARAM>(remote + textOffset);
    if (listItem) {
        LVITEMW item {};
        item.iSubItem = subItem;
        // An address in the program, not here: the control writes the text there, right after the
        // item.
        item.pszText = reinterpret_cast<wchar_t*>(remote + textOffset);
        item.cchTextMax = TextLength;
        memcpy(local.data(), &item, sizeof item);
        WriteProcessMemory(m_process.hProcess, remote, local.data(), size, nullptr);
        argument = reinterpret_cast<LPARAM>(remote);
    } else {
        WriteProcessMemory(m_process.hProcess, remote, local.data(), size, nullptr);
    }
    SendMessageW(window, message, wParam, argument);
    ReadProcessMemory(m_process.hProcess, remote, local.data(), size, nullptr);
    VirtualFreeEx(m_process.hProcess, remote, 0, MEM_RELEASE);
    const auto* text = reinterpret_cast<const wchar_t*>(local.data() + textOffset);
    // The length is capped, so a text that fills the buffer without a terminator is not read past
    // its end.
    return std::wstring(text, wcsnlen(text, TextLength));
}

int RunningProgram::gridRows() const
{
    return static_cast<int>(SendMessageW(control(IDC_SG1), LVM_GETITEMCOUNT, 0, 0));
}

// Rows count from 1 and list items from 0: row 1 is item 0.
std::string RunningProgram::gridCell(int column, int row) const
{
    return listCell(control(IDC_SG1), column, row - 1);
}

std::string RunningProgram::listCell(HWND list, int column, int item) const
{
    return Narrow(remoteText(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), true, column));
}

std::string RunningProgram::statusPanel(int panel) const
{
    return Narrow(remoteText(control(IDC_SB1), SB_GETTEXTW, static_cast<WPARAM>(panel), false, 0));
}

// For messages that take the buffer's capacity in wParam and its address in lParam.
std::string RunningProgram::bufferText(HWND window, UINT message) const
{
    return Narrow(remoteText(window, message, TextLength, false, 0));
}

bool RunningProgram::waitForExit() const
{
    return WaitForSingleObject(m_process.hProcess, 10000) == WAIT_OBJECT_0;
}

// Gives STILL_ACTIVE if the program has not ended within 10 seconds, otherwise its exit code.
DWORD RunningProgram::close()
{
    PostMessageW(m_window, WM_CLOSE, 0, 0);
    WaitForSingleObject(m_process.hProcess, 10000);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(m_process.hProcess, &code);
    return code;
}

} // namespace wintest
