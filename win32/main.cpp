// The Windows program's entry: the command line's files, the main window,
// the message loop.
#include "win32/MAIN.h"
#include "platform/win32/WideText.h"
#include "ui/ErrorGuard.h"
#include "win32/About.h"
#include "win32/IMG.h"
#include "win32/ProgramClasses.h"

#include <windows.h>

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
    win32face::RegisterProgramClasses(instance);
    // The windows in their order: the main window first, then the preview
    // and the About box.
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TForm3> preview;
    std::unique_ptr<TForm2> about;
    if (!app::Guard([&] {
            form = std::make_unique<TForm1>(CommandLineFiles());
            preview = std::make_unique<TForm3>();
            Form3 = preview.get();
            about = std::make_unique<TForm2>();
            Form2 = about.get();
        }))
        return 0;
    form->show(showCommand);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The menu items' keys, then Tab and the arrow keys moving between
        // the side panel's controls.
        if (form->translateKey(message))
            continue;
        if (form->handle() && IsDialogMessageW(form->handle(), &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    Form2 = nullptr;
    Form3 = nullptr;
    return 0;
}
