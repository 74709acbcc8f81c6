#include "app/Settings.h"

#include "app/ProgramLayout.h"
#include "platform/IniFile.h"

std::string SettingsFilePath()
{
    return RunningProgramLayout().settingsFile;
}

void SaveSettings(const std::string& iniPath, const shell::SettingsTargets& targets)
{
    // A folder that cannot be made shows as the write's error.
    MakeParentFolders(iniPath);
    platform::IniFile file(iniPath);
    shell::SaveSettings(file, targets);
}
