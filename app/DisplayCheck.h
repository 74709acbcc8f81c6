#pragma once

#include <functional>

class QApplication;

namespace app {

// Makes the application object and runs `run` with it, returning its
// result. Started without a display, Qt's platform plug-in would abort with
// several lines about plug-ins; instead the program says in one line on
// stderr that it needs a graphical session and how to run it under Xvfb,
// and exits with status 1. Qt's other messages of the start are passed on
// unchanged once the application object exists.
int WithApplication(int& argc, char** argv, const std::function<int(QApplication&)>& run);

// The line shown without a display.
inline constexpr const char* NoDisplayMessage
    = "renumbra: no display found; Renumbra needs a graphical session (X11 or Wayland). "
      "Without one, run it under Xvfb: xvfb-run -a renumbra [FILE...]";

} // namespace app
