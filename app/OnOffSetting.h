#pragma once

#include <string>

// An option kept in the settings file as "1" or "0" under a key of a
// section of its own. Off when the file, the section or the key is missing.
bool LoadOnOff(const std::string& iniPath, const char* section, const char* key);

// Writes the option when it is on or the file holds it already, so the file
// of someone who never turned it on stays as it was. Throws core::UserError
// "<path> に書き込めません" when the write fails.
void SaveOnOff(const std::string& iniPath, const char* section, const char* key, bool on);
