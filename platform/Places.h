#pragma once

#include <string>

namespace platform {

// The process's working folder, ending with the system's separator; blank
// when it cannot be read (removed since the program started).
std::string WorkingFolder();

// The absolute form of an existing folder, links and ".." followed; blank
// when it cannot be resolved (it names nothing).
std::string ResolvedFolder(const std::string& folder);

// Whether the path names a folder (links followed).
bool IsFolder(const std::string& path);

// The user's own folder for the program's state, for when the settings
// folder cannot be written: $XDG_STATE_HOME/Renumbra (an absolute
// $XDG_STATE_HOME; by default ~/.local/state/Renumbra) on Linux,
// %LOCALAPPDATA%\Renumbra on Windows. Blank when neither is known.
std::string StateFolder();

} // namespace platform
