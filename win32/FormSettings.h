#pragma once

class TForm1;

namespace win32face {

// The settings file of the running program (Renumbra.ini beside the
// executable, in code page 932), loaded into the main window and its
// controls when it is first shown and saved from there when it closes.
void LoadFormSettings(TForm1& form);
void SaveFormSettings(TForm1& form);

} // namespace win32face
