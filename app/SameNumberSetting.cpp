/*
 * Loads and saves one on/off setting, with section and key shared so both use the same entry.
 */
#include "SameNumberSetting.h"

#include "OnOffSetting.h"

namespace {

const char* const Section = "SAME NUMBER";
const char* const Key = "SHARE";

} // namespace

bool LoadSameNumber(const std::string& iniPath)
{
    return LoadOnOff(iniPath, Section, Key);
}

void SaveSameNumber(const std::string& iniPath, bool on)
{
    SaveOnOff(iniPath, Section, Key, on);
}
