// The application's standard error box on Windows: the error's text followed
// by ".", the application title as caption, the stop icon, an OK button.
#include "platform/win32/WideText.h"
#include "ui/AppTitle.h"
#include "ui/ErrorGuard.h"

#include <windows.h>

namespace app {

void ShowErrorBox(const std::string& what)
{
    using platform::win32::Wide;
    MessageBoxW(
        GetActiveWindow(), Wide(what + ".").c_str(), Wide(ApplicationTitle).c_str(), MB_OK | MB_ICONSTOP);
}

} // namespace app
