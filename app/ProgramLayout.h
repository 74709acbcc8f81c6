#pragma once

#include <string>
#include <vector>

// Where the running program finds its plug-ins and keeps its settings. This
// follows from the layout of the program's own folder, never from who runs it:
//
// - A portable folder (the plug-ins beside the executable, as in a build's
//   bin/ folder) keeps Renumbra.ini beside the executable.
// - An installed program (the executable in P/bin, its plug-ins in
//   P/lib/renumbra/plugins) keeps it in $XDG_CONFIG_HOME/Renumbra/ (by
//   default ~/.config/Renumbra/), unless a Renumbra.ini stands beside its
//   executable: then that file is used, as in a portable folder.
//
// The journal of conversions is state, not configuration: a portable folder
// keeps it beside the settings file, an installed program in
// $XDG_STATE_HOME/Renumbra/ (by default ~/.local/state/Renumbra/).
//
// Every folder ends with "/".
struct ProgramLayout {
    bool installed = false;
    // The default plug-in folder: the executable's folder, or P/lib/renumbra/plugins/.
    std::string pluginFolder;
    // The default folder of the file dialog: the executable's folder, or the
    // user's home folder for an installed program.
    std::string chooserFolder;
    // The settings file.
    std::string settingsFile;
    // The folders the journal may be written in, the preferred first: beside
    // the settings file and then the state folder for a portable program,
    // only the state folder for an installed one.
    std::vector<std::string> journalFolders;
    // Where an installed program's journal was kept before it moved to the
    // state folder (the configuration folder); blank for a portable one.
    std::string oldJournalFolder;
};

// The environment that decides the user's configuration folder.
struct UserFolders {
    std::string configHome; // $XDG_CONFIG_HOME; ignored unless an absolute path
    std::string home; // $HOME
    std::string stateHome; // $XDG_STATE_HOME; ignored unless an absolute path
};

// The layout of a program whose executable lies in executableFolder (ending
// with "/"). Looks at the file system, changes nothing on it.
ProgramLayout LayoutOf(const std::string& executableFolder, const UserFolders& user);

// The layout of the running program, from its executable's folder and the
// environment, worked out afresh at each call.
ProgramLayout RunningProgramLayout();

// Creates the folder that will hold `file` and any missing folders above it
// (mode 0700, as for the user's configuration folders). False when a folder
// could not be made; the write that follows then reports the error.
bool MakeParentFolders(const std::string& file);

// Moves the journal files (Renumbra.journal and its older part .1) that an
// earlier version left in `oldFolder` into `newFolder`, made when missing,
// unless a journal is there already. True when `oldFolder` holds no journal
// any more; false when one stays there (then it is still to be read).
bool MoveOldJournal(const std::string& oldFolder, const std::string& newFolder);
