// The Windows program's entry: the command line's files, the main window,
// the message loop.
#include "win32/MAIN.h"
#include "platform/win32/WideText.h"
#include "ui/ErrorGuard.h"

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <memory>

namespace {

// Every argument after the program's own name, as UTF-8 paths.
std::vector<std::string> CommandLineFiles()
{
    std::vector<std::string> files;
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments)
        return files;
    for (int i = 1; i < count; ++i)
        files.push_back(platform::win32::Narrow(arguments[i]));
    LocalFree(arguments);
    return files;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    INITCOMMONCONTROLSEX controls { sizeof controls,
        ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS };
    InitCommonControlsEx(&controls);
    TForm1::RegisterWindowClass(instance);
    std::unique_ptr<TForm1> form;
    if (!app::Guard([&] { form = std::make_unique<TForm1>(CommandLineFiles()); }))
        return 0;
    form->show(showCommand);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Tab and the arrow keys move between the side panel's controls.
        if (form->handle() && IsDialogMessageW(form->handle(), &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
