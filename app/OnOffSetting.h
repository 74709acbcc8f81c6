#pragma once

#include <string>

// An option kept in the settings file as "1" or "0" under a key of a
// section of its own. Off when the file, the section or the key is missing.
struct OnOffSetting {
    const char* section;
    const char* key;
};

// Whether the planned names are shown ("変換予定表示").
inline constexpr OnOffSetting PlanViewSetting { "PLAN VIEW", "SHOW" };
// Whether the files of one shot share a number ("拡張子違いは同番号").
inline constexpr OnOffSetting SameNumberSetting { "SAME NUMBER", "SHARE" };

bool LoadOnOff(const std::string& iniPath, OnOffSetting setting);

// Writes the option when it is on or the file holds it already, so the file
// of someone who never turned it on stays as it was. Throws core::UserError
// "<path> に書き込めません" when the write fails.
void SaveOnOff(const std::string& iniPath, OnOffSetting setting, bool on);
