#pragma once

#include <string>

namespace platform {

// The full path of the running executable, byte for byte as the kernel
// gives it (/proc/self/exe); blank when it cannot be read.
std::string ExecutablePath();

// The folder of the running executable, ending with "/"; blank when the
// executable's path cannot be read.
std::string ExecutableFolder();

} // namespace platform
