#pragma once

#include <string>

// Whether the planned names are shown, kept in the settings file in a
// section of its own: [PLAN VIEW] SHOW=1. Off when the file, the section or
// the key is missing.
bool LoadPlanViewShown(const std::string& iniPath);

// Writes the switch when it is on or the file holds it already, so the
// file of someone who never turned it on stays as it was. Throws
// core::UserError "<path> に書き込めません" when the write fails.
void SavePlanViewShown(const std::string& iniPath, bool shown);
