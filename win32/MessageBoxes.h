#pragma once

#include "core/Dialogs.h"

#include <windows.h>

#include <string>
#include <vector>

namespace win32face {

// The standard message boxes and the open dialog OpenDialog1, owned by the
// main window once it exists. Texts are UTF-8.
class MessageBoxes : public core::Dialogs {
public:
    void setOwner(HWND owner) { m_owner = owner; }

    // Yes/No, exclamation icon, Yes the default.
    bool confirm(const std::string& text, const std::string& caption) override;
    // OK, information icon.
    void inform(const std::string& text, const std::string& caption) override;
    // GetOpenFileNameW, Explorer style, several files, existing files only,
    // no read-only box, the two filters with the first selected.
    std::vector<std::string> chooseFiles() override;
    void setChooserFolder(const std::string& folder) override { m_folder = folder; }
    const std::string& chooserFolder() const { return m_folder; }

    // The application's simple box: the text, an OK button, the title.
    void simple(const std::string& text);

private:
    HWND m_owner = nullptr;
    std::string m_folder;
};

// The files of a multi-select open dialog's answer: one full path, or a
// folder followed by the names, each ended by a NUL, the list by a second.
std::vector<std::wstring> ChosenFiles(const wchar_t* answer);

} // namespace win32face
