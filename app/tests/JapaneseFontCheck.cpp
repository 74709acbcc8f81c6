// Exits 0 when the system has a Japanese font and the design face maps to
// one, so the windows draw Japanese text and not boxes.
#include "ui/Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    if (japanese.isEmpty()) {
        std::fprintf(stderr, "no Japanese font family\n");
        return 1;
    }
    app::SubstituteDesignFace();
    const QString face = QFontInfo(app::DesignFont(12)).family();
    std::printf("design face drawn with %s\n", face.toUtf8().constData());
    return japanese.contains(face) ? 0 : 1;
}
