#pragma once

#include <string>

namespace core {

// The values that go with the file table. FileCount and Folder are
// recomputed by RefreshStatus; PluginFolder comes from the settings file.
// Empty, converted, DarkSide on and preview on are tests, never stored.
struct ListState {
    int FileCount = 0;
    std::string Folder;
    std::string PluginFolder;
};

} // namespace core
