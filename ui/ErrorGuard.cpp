/*
 * Builds a critical message box and runs it modally over the active window; the temporary
 * unique_ptr keeps the box alive until exec returns, then deletes it.
 */
#include "ui/ErrorGuard.h"

#include "ui/AppTitle.h"

#include <QApplication>
#include <QMessageBox>

namespace app {

std::unique_ptr<QMessageBox> MakeErrorBox(const std::string& what, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, QString::fromUtf8(ApplicationTitle),
        QString::fromLocal8Bit(what + "."), QMessageBox::Ok, parent);
    box->setObjectName("ErrorBox");
    return box;
}

void ShowErrorBox(const std::string& what)
{
    MakeErrorBox(what, QApplication::activeWindow())->exec();
}

} // namespace app
