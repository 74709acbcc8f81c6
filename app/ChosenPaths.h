#pragma once

#include <QString>
#include <QStringList>

#include <string>

namespace app {

// The bytes of a local path that Qt hands over as text (the file dialog's
// choice). File names are bytes, and one that is not valid in the locale's
// encoding does not survive Qt's decoding; each such component is found
// again among the entries of its folder by comparing decoded names. A
// component that matches no entry, or more than one, keeps Qt's encoding.
std::string LocalPathBytes(const QString& path);

// The files named in the open dialog's file name field, in the order they
// stand there: one name, or several each in double quotes ("b.jpg"
// "a.jpg", as typed, or as a click in the dialog's list puts them), each
// relative to `folder` unless absolute. Empty when the field names nothing
// or a name in it is no existing file.
QStringList NamedInField(const QString& field, const QString& folder);

} // namespace app
