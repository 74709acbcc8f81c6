#include "ui/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace app {

namespace {

    QString JapaneseSansFace()
    {
        const QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
        for (const char* preferred : { "IPAPGothic", "IPAGothic" })
            if (families.contains(QString::fromLatin1(preferred)))
                return QString::fromLatin1(preferred);
        for (const QString& family : families)
            if (family.contains("Gothic", Qt::CaseInsensitive)
                || family.contains("Sans", Qt::CaseInsensitive))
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
