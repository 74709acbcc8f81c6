#pragma once

#include "app/ProgramLayout.h"

#include <string>

// Where the Windows program keeps its settings, from its own folder:
//
// - A portable copy (a build's bin/ folder, the unpacked zip) keeps
//   Renumbra.ini beside the executable, and its file dialog starts there.
// - A copy the installer put in place (its uninstaller, InstalledMark,
//   stands beside the executable) keeps it in %APPDATA%\Renumbra\, and its
//   file dialog starts in the user's profile folder; unless a Renumbra.ini
//   stands beside the executable: then the layout is the portable one.
//
// The plug-in folder is the executable's own either way; the journal goes
// beside the settings file (core::JournalFolders).

namespace win32face {

// The uninstaller's name, which marks an installed copy.
inline constexpr const char* InstalledMark = "Uninstall.exe";

// The environment that decides an installed copy's folders; a folder that
// is not an absolute path ("C:\..." or "\\server\...") counts as unknown.
struct UserFolders {
    std::string appData; // %APPDATA%
    std::string profile; // %USERPROFILE%
};

// The layout of a program whose executable lies in executableFolder (ending
// with a separator). Looks at the file system, changes nothing on it.
ProgramLayout LayoutOf(const std::string& executableFolder, const UserFolders& user);

} // namespace win32face
