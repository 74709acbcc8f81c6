#include "OnOffSetting.h"

#include "Errors.h"
#include "IniFile.h"

bool LoadOnOff(const std::string& iniPath, const char* section, const char* key)
{
    return platform::IniFile(iniPath).readInteger(section, key, 0) != 0;
}

void SaveOnOff(const std::string& iniPath, const char* section, const char* key, bool on)
{
    platform::IniFile file(iniPath);
    // A missing key reads as the default, whatever the default is.
    const bool present
        = file.readString(section, key, "-") != "-" || file.readString(section, key, "+") != "+";
    if (!on && !present)
        return;
    if (!file.writeString(section, key, on ? "1" : "0"))
        throw core::UserError(file.path() + " に書き込めません");
}
