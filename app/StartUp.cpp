#include "StartUp.h"

#include "Fonts.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace app {

void PrepareApplication(QApplication& application)
{
    QApplication::setApplicationName("Renumbra");
    QGuiApplication::setDesktopFileName("renumbra");
    QApplication::setWindowIcon(QIcon(":/icons/renumbra.png"));

    // The interface speaks Japanese whatever the system's language is.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* translator = new QTranslator(&application);
    if (translator->load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);

    SubstituteDesignFace();
    application.setFont(DesignFont(12));
}

} // namespace app
