#pragma once

#include <string>

// Whether the files of one shot share a number ("拡張子違いは同番号"), kept
// in the settings file in a section of its own: [SAME NUMBER] SHARE=1. Off
// when the file, the section or the key is missing; written only once it
// has been on (see SaveOnOff).
bool LoadSameNumber(const std::string& iniPath);
void SaveSameNumber(const std::string& iniPath, bool on);
