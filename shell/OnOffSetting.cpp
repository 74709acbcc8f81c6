/*
 * Reads any nonzero integer as on, and writes an option that is off only over a key already there.
 */
#include "shell/OnOffSetting.h"

#include "platform/IniFile.h"

namespace shell {

bool LoadOnOff(const platform::IniFile& file, OnOffSetting setting)
{
    return file.readInteger(setting.section, setting.key, 0) != 0;
}

void SaveOnOff(platform::IniFile& file, OnOffSetting setting, bool on)
{
    if (on || file.hasKey(setting.section, setting.key))
        file.set(setting.section, setting.key, on ? "1" : "0");
}

} // namespace shell
