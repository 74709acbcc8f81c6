#pragma once

#include <windows.h>

namespace win32face {

// The common controls and the window classes the program's windows are made
// of; once per process, before the first window. The program's start calls
// it, and so do the tests and benchmarks that make its windows in their own
// process.
void RegisterProgramClasses(HINSTANCE instance);

} // namespace win32face
