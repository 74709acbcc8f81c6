#pragma once

#include <string>

class TForm1;

namespace win32face {

// The settings file of the running program (Renumbra.ini beside the
// executable, in code page 932), loaded into the main window and its
// controls when it is first shown and saved from there when it closes.
// The load gives the message for the user about a file too large to read
// (its defaults then apply and the saves leave it alone), or "".
std::string LoadFormSettings(TForm1& form);
void SaveFormSettings(TForm1& form);

} // namespace win32face
