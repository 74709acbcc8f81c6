#pragma once

#include "Dialogs.h"

#include <memory>
#include <string>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace app {

// A notice: the information icon and one OK button.
std::unique_ptr<QMessageBox> MakeNoticeBox(const std::string& text, const std::string& caption, QWidget* parent);

// A question: the exclamation icon, Yes and No, Yes the default.
std::unique_ptr<QMessageBox> MakeQuestionBox(const std::string& text, const std::string& caption, QWidget* parent);

// The platform's simple message box: the text, one OK button and the
// application title as caption, no icon.
std::unique_ptr<QMessageBox> MakeSimpleBox(const std::string& text, QWidget* parent);

// The commands' way to the user in the running program: modal message
// boxes over the main window and its open-file dialog.
class MessageBoxes : public core::Dialogs {
public:
    MessageBoxes(QWidget& parent, QFileDialog& openDialog);

    bool confirm(const std::string& text, const std::string& caption) override;
    void inform(const std::string& text, const std::string& caption) override;
    std::vector<std::string> chooseFiles() override;
    void setChooserFolder(const std::string& folder) override;

private:
    QWidget& m_parent;
    QFileDialog& m_openDialog;
};

} // namespace app
