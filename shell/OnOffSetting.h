#pragma once

namespace platform {
class IniFile;
}

namespace shell {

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

bool LoadOnOff(const platform::IniFile& file, OnOffSetting setting);

// Sets the option for the file's next commit when it is on or the file
// holds it already, so the file of someone who never turned it on stays as
// it was.
void SaveOnOff(platform::IniFile& file, OnOffSetting setting, bool on);

} // namespace shell
