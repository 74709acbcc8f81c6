#include "ui/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace app {

namespace {

    QString JapaneseSansFace()
    {
        // Under a Japanese locale the database lists a face by its Japanese
        // name ("IPA Pゴシック"), so the preferred faces are asked for by
        // their English names, which it knows as well.
        const QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
        for (const char* preferred : { "IPAPGothic", "IPAGothic" }) {
            const QString face = QString::fromLatin1(preferred);
            if (families.contains(face)
                || (QFontDatabase::hasFamily(face) && families.contains(QFontInfo(QFont(face)).family())))
                return face;
        }
        for (const QString& family : families)
            if (family.contains("Gothic", Qt::CaseInsensitive) || family.contains("Sans", Qt::CaseInsensitive)
                || family.contains(QStringLiteral("ゴシック")))
                return family;
        return families.isEmpty() ? QString() : families.first();
    }

} // namespace

QString SubstituteDesignFace()
{
    const QString face = JapaneseSansFace();
    if (!face.isEmpty())
        QFont::insertSubstitution(DesignFace, face);
    return face;
}

QFont DesignFont(int pixelHeight)
{
    QFont font(DesignFace);
    font.setPixelSize(pixelHeight);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace app
