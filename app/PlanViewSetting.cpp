/*
 * Keeps the section and key of the planned names switch in one place, so loading and saving name
 * the same entry.
 */
#include "PlanViewSetting.h"

#include "OnOffSetting.h"

namespace {

const char* const Section = "PLAN VIEW";
const char* const Key = "SHOW";

} // namespace

bool LoadPlanViewShown(const std::string& iniPath)
{
    return LoadOnOff(iniPath, Section, Key);
}

void SavePlanViewShown(const std::string& iniPath, bool shown)
{
    SaveOnOff(iniPath, Section, Key, shown);
}
