/*
 * Sets the application-wide name, icon, locale, translator and font that widgets built later pick
 * up.
 */
#include "app/StartUp.h"

#include "ui/Fonts.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace app {

void PrepareApplication(QApplication& application)
{
    QApplication::setApplicationName("Renumbra");
    QGuiApplication::setDesktopFileName("io.github.renumbra.Renumbra");
    QIcon icon;
    for (const char* size : { "16x16", "32x32", "48x48", "256x256" })
        icon.addFile(QString(":/icons/hicolor/%1/apps/renumbra.png").arg(size));
    QApplication::setWindowIcon(icon);

    // The interface speaks Japanese whatever the system's language is.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // Owned by the application, which deletes it; when no catalogue loads, Qt's own texts stay
    // untranslated.
    auto* translator = new QTranslator(&application);
    if (translator->load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);

    // The substitution comes first, so that the font set next already resolves through it.
    SubstituteDesignFace();
    application.setFont(DesignFont(12));
}

} // namespace app
