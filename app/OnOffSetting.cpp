/*
 * Reads and writes on/off options, opening the settings file by its path at each call.
 */
#include "app/OnOffSetting.h"

#include "core/Errors.h"
#include "platform/IniFile.h"

bool LoadOnOff(const std::string& iniPath, OnOffSetting setting)
{
    // A missing entry reads as 0, so off; any other number, 2 for instance, counts as on.
    return platform::IniFile(iniPath).readInteger(setting.section, setting.key, 0) != 0;
}

void SaveOnOff(const std::string& iniPath, OnOffSetting setting, bool on)
{
    platform::IniFile file(iniPath);
    if (!on && !file.hasKey(setting.section, setting.key))
        return;
    if (!file.writeString(setting.section, setting.key, on ? "1" : "0"))
        throw core::UserError(file.path() + " に書き込めません");
}
