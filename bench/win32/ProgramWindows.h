#pragma once

#include "core/Journal.h"
#include "platform/ExecutablePath.h"
#include "platform/win32/WideText.h"
#include "win32/About.h"
#include "win32/IMG.h"
#include "win32/MAIN.h"
#include "win32/ProgramClasses.h"

#include <windows.h>


#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// The program's windows as wWinMain makes them: the main window with the
// command line's paths, the preview and the About box.
struct ProgramWindows {
    explicit ProgramWindows(const std::vector<std::string>& paths)
        : form(std::make_unique<TForm1>(paths))
        , preview(std::make_unique<TForm3>())
        , about(std::make_unique<TForm2>())
    {
        Form3 = preview.get();
        Form2 = about.get();
    }
    ~ProgramWindows()
    {
        Form2 = nullptr;
        Form3 = nullptr;
    }
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TForm3> preview;
    std::unique_ptr<TForm2> about;
};

// The program's message loop (win32/main.cpp) until nothing is left in the
// queue and nothing left to paint.
inline void RunUntilIdle(TForm1& form)
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (form.translateKey(message))
            continue;
        if (form.handle() && IsDialogMessageW(form.handle(), &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    UpdateWindow(form.SG1);
}

// Removes the journal that the main window writes beside the program (the
// benchmark): a benchmark starts without one, as a first conversion does,
// and no batch cut short by a benchmark stopped halfway asks to be put back.
inline void RemoveProgramJournal()
{
    const std::string folder = platform::ExecutableFolder();
    for (const char* name : { core::Journal::FileName, core::Journal::SetAsideName })
        ::DeleteFileW(platform::win32::Wide(folder + name).c_str());
}

// A path of the build tree as the benchmarks' build wrote it (Z:/...), with
// Windows separators.
inline std::string WindowsPath(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

} // namespace bench
