#pragma once

#include <string>
#include <vector>

namespace core {

// How commands talk to the user. The windows answer with message boxes and
// the file dialog; tests answer with a script. Texts are UTF-8.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A Yes/No question with the exclamation icon, Yes the default.
    // True only for Yes.
    virtual bool confirm(const std::string& text, const std::string& caption) = 0;

    // A notice with the information icon and an OK button.
    virtual void inform(const std::string& text, const std::string& caption) = 0;

    // The open-file dialog: the chosen files as full paths, in the dialog's
    // order; empty when cancelled.
    virtual std::vector<std::string> chooseFiles() = 0;

    // The folder the open-file dialog starts in next time; empty lets the
    // platform choose.
    virtual void setChooserFolder(const std::string& folder) = 0;
};

} // namespace core
