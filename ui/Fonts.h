#pragma once

#include <QFont>
#include <QString>

namespace app {

// The face the windows are designed in.
inline const QString DesignFace = QStringLiteral("ＭＳ Ｐゴシック");

// Maps the design face to the proportional IPA Gothic, or when that is
// missing to another Japanese sans-serif face. Returns the face chosen,
// empty when the system has no Japanese face at all.
QString SubstituteDesignFace();

// The design face at a height in pixels.
QFont DesignFont(int pixelHeight);

} // namespace app
