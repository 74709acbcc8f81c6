#pragma once

#include <functional>
#include <string>

class QApplication;

namespace app {

// Makes the application object and runs `run` with it, returning its
// result. Started without a display, Qt's platform plug-in would abort with
// several lines about plug-ins; instead the program says in one line on
// stderr that it needs a graphical session and how to run it under Xvfb,
// and exits with status 1. Qt's other messages of the start are passed on
// unchanged once the application object exists.
int WithApplication(int& argc, char** argv, const std::function<int(QApplication&)>& run);

// The line shown without a display, naming the program as `command` (how
// the user can start it from where they are).
std::string NoDisplayMessage(const std::string& command);

} // namespace app
