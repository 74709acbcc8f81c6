#pragma once

#include <memory>
#include <string>

namespace core {

struct StoppedConversion; // Conversion.h

// The values that go with the file table. FileCount and Folder are
// recomputed by RefreshStatus; PluginFolder comes from the settings file.
// Empty, converted, DarkSide on and preview on are tests, never stored.
struct ListState {
    int FileCount = 0;
    std::string Folder;
    std::string PluginFolder;
    // The conversion the user stopped last, while the table stays as it left it.
    std::shared_ptr<StoppedConversion> stoppedConversion;
};

} // namespace core
