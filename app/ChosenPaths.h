#pragma once

#include <QString>

#include <string>

namespace app {

// The bytes of a local path that Qt hands over as text (the file dialog's
// choice). File names are bytes, and one that is not valid in the locale's
// encoding does not survive Qt's decoding; each such component is found
// again among the entries of its folder by comparing decoded names. A
// component that matches no entry, or more than one, keeps Qt's encoding.
std::string LocalPathBytes(const QString& path);

} // namespace app
