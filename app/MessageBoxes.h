#pragma once

#include "core/Dialogs.h"

#include <memory>
#include <string>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace app {

// A notice: the information icon and one OK button.
std::unique_ptr<QMessageBox> MakeNoticeBox(
    const std::string& text, const std::string& caption, QWidget* parent);

// A question: the exclamation icon, Yes and No, Yes the default.
std::unique_ptr<QMessageBox> MakeQuestionBox(
    const std::string& text, const std::string& caption, QWidget* parent);

// The platform's simple message box: the text, one OK button and the
// application title as caption, no icon.
std::unique_ptr<QMessageBox> MakeSimpleBox(const std::string& text, QWidget* parent);

// The open-file dialog OpenDialog1 over `parent`: several existing files,
// the filters for all files and for pictures, in `folder` unless blank.
std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent, const std::string& folder);

// The commands' way to the user in the running program: modal message
// boxes over the main window and its open-file dialog. The dialog exists
// only while it is shown: a dialog kept hidden would go on listing and
// watching its folder (the start-up folder, say) for the whole run.
class MessageBoxes : public core::Dialogs {
public:
    explicit MessageBoxes(QWidget& parent);

    bool confirm(const std::string& text, const std::string& caption) override;
    void inform(const std::string& text, const std::string& caption) override;
    std::vector<std::string> chooseFiles() override;
    void setChooserFolder(const std::string& folder) override;

    // The folder the next dialog opens in; blank for where the system chooses.

private:
    QWidget& m_parent;
    std::string m_folder;
};

} // namespace app
