#include "PlanViewSetting.h"

#include "Errors.h"
#include "IniFile.h"

namespace {

const char* const Section = "PLAN VIEW";
const char* const Key = "SHOW";

} // namespace

bool LoadPlanViewShown(const std::string& iniPath)
{
    return platform::IniFile(iniPath).readInteger(Section, Key, 0) != 0;
}

void SavePlanViewShown(const std::string& iniPath, bool shown)
{
    platform::IniFile file(iniPath);
    // A missing key reads as the default, whatever the default is.
    const bool present = file.readString(Section, Key, "-") != "-" || file.readString(Section, Key, "+") != "+";
    if (!shown && !present)
        return;
    if (!file.writeString(Section, Key, shown ? "1" : "0"))
        throw core::UserError(file.path() + " に書き込めません");
}
