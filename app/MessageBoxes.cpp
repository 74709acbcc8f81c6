#include "app/MessageBoxes.h"

#include "app/ChosenPaths.h"
#include "ui/AppTitle.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace app {

namespace {

    const QString AllFilesFilter = QStringLiteral("すべてのファイル(*.*) (*)");
    const QString PictureFilesFilter
        = QStringLiteral("画像ファイル(jpg.bmp.gif.tif.j6i) (*.jpg *.bmp *.gif *.tif *.j6i)");

    std::unique_ptr<QMessageBox> MakeBox(QMessageBox::Icon icon, const std::string& text,
        const std::string& caption, QMessageBox::StandardButtons buttons, QWidget* parent)
    {
        return std::make_unique<QMessageBox>(
            icon, QString::fromLocal8Bit(caption), QString::fromLocal8Bit(text), buttons, parent);
    }

} // namespace

std::unique_ptr<QMessageBox> MakeNoticeBox(
    const std::string& text, const std::string& caption, QWidget* parent)
{
    return MakeBox(QMessageBox::Information, text, caption, QMessageBox::Ok, parent);
}

std::unique_ptr<QMessageBox> MakeQuestionBox(
    const std::string& text, const std::string& caption, QWidget* parent)
{
    auto box = MakeBox(QMessageBox::Warning, text, caption, QMessageBox::Yes | QMessageBox::No, parent);
    box->setDefaultButton(QMessageBox::Yes);
    return box;
}

std::unique_ptr<QMessageBox> MakeSimpleBox(const std::string& text, QWidget* parent)
{
    return MakeBox(QMessageBox::NoIcon, text, ApplicationTitle, QMessageBox::Ok, parent);
}

std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent, const std::string& folder)
{
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setObjectName("OpenDialog1");
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Each filter's own pattern list is hidden, so the user reads the two
    // filter texts alone. "*" and not "*.*" for all files: here "*.*" would
    // hide every name without a dot.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilters({ AllFilesFilter, PictureFilesFilter });
    dialog->selectNameFilter(AllFilesFilter);
    if (!folder.empty())
        dialog->setDirectory(QFile::decodeName(QByteArray::fromStdString(folder)));
    return dialog;
}

MessageBoxes::MessageBoxes(QWidget& parent)
    : m_parent(parent)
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
    // A fresh dialog selects nothing: a cancelled dialog yields nothing.
    const std::unique_ptr<QFileDialog> dialog = MakeOpenDialog(&m_parent, m_folder);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // The next dialog opens where this one was left, as one kept open would.
    m_folder = LocalPathBytes(dialog->directory().absolutePath());
    if (m_folder.empty() || m_folder.back() != '/')
        m_folder += '/';
    std::vector<std::string> paths;
    if (!accepted)
        return paths;
    // The dialog hands back the selection of its list, which it makes from
    // the names as they are typed while it lists the folder in the
    // background: which of them, and in which order, depends on how far the
    // listing had got, so a showing that finds the folder listed already
    // differs from the first. The file name field says what was chosen, in
    // its order; the selection counts only when the field names no files.
    const auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
    QStringList chosen
        = field ? NamedInField(field->text(), dialog->directory().absolutePath()) : QStringList();
    if (chosen.isEmpty())
        chosen = dialog->selectedFiles();
    for (const QString& file : chosen)
        paths.push_back(LocalPathBytes(file));
    return paths;
}

void MessageBoxes::setChooserFolder(const std::string& folder)
{
    // An empty folder leaves the dialog where it last was, which is where
    // the platform's dialog opens by itself.
    if (!folder.empty())
        m_folder = folder;
}

} // namespace app
