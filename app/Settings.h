#pragma once

#include "shell/Settings.h"

#include <string>

// Where the Qt face keeps its settings file, on top of the file's keys in
// shell/Settings.h.

// The running program's Renumbra.ini (ProgramLayout.h says where it lies),
// worked out afresh.
std::string SettingsFilePath();

// shell::SaveSettings into the file at iniPath, whose folder (the user's
// configuration folder on a first run) is made first when it is missing.
void SaveSettings(const std::string& iniPath, const shell::SettingsTargets& targets);
