#include "MessageBoxes.h"

#include "AppTitle.h"
#include "ChosenPaths.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

namespace app {

namespace {

std::unique_ptr<QMessageBox> MakeBox(QMessageBox::Icon icon, const std::string& text, const std::string& caption,
    QMessageBox::StandardButtons buttons, QWidget* parent)
{
    return std::make_unique<QMessageBox>(
        icon, QString::fromLocal8Bit(caption), QString::fromLocal8Bit(text), buttons, parent);
}

} // namespace

std::unique_ptr<QMessageBox> MakeNoticeBox(const std::string& text, const std::string& caption, QWidget* parent)
{
    return MakeBox(QMessageBox::Information, text, caption, QMessageBox::Ok, parent);
}

std::unique_ptr<QMessageBox> MakeQuestionBox(const std::string& text, const std::string& caption, QWidget* parent)
{
    auto box = MakeBox(QMessageBox::Warning, text, caption, QMessageBox::Yes | QMessageBox::No, parent);
    box->setDefaultButton(QMessageBox::Yes);
    return box;
}

std::unique_ptr<QMessageBox> MakeSimpleBox(const std::string& text, QWidget* parent)
{
    return MakeBox(QMessageBox::NoIcon, text, ApplicationTitle, QMessageBox::Ok, parent);
}

MessageBoxes::MessageBoxes(QWidget& parent, QFileDialog& openDialog)
    : m_parent(parent)
    , m_openDialog(openDialog)
{
}

bool MessageBoxes::confirm(const std::string& text, const std::string& caption)
{
    return MakeQuestionBox(text, caption, &m_parent)->exec() == QMessageBox::Yes;
}

void MessageBoxes::inform(const std::string& text, const std::string& caption)
{
    MakeNoticeBox(text, caption, &m_parent)->exec();
}

std::vector<std::string> MessageBoxes::chooseFiles()
{
    // The list of the last selection is not kept: a cancelled dialog yields nothing.
    m_openDialog.selectFile(QString());
    std::vector<std::string> paths;
    if (m_openDialog.exec() != QDialog::Accepted)
        return paths;
    for (const QString& file : m_openDialog.selectedFiles())
        paths.push_back(LocalPathBytes(file));
    return paths;
}

void MessageBoxes::setChooserFolder(const std::string& folder)
{
    // An empty folder leaves the dialog where it last was, which is where
    // the platform's dialog opens by itself.
    if (!folder.empty())
        m_openDialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(folder)));
}

} // namespace app
