#include "app/ChosenPaths.h"

#include <QFile>
#include <QStringList>

#include <dirent.h>
#include <sys/stat.h>

namespace app {

namespace {

    bool Exists(const std::string& path)
    {
        struct stat st;
        return ::lstat(path.c_str(), &st) == 0;
    }

    // The one entry of `folder` whose decoded name is `name`, or empty.
    std::string EntryNamed(const std::string& folder, const QString& name)
    {
        DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str());
        if (!dir)
            return {};
        std::string found;
        int matches = 0;
        while (const dirent* entry = ::readdir(dir)) {
            if (QFile::decodeName(entry->d_name) == name && ++matches == 1)
                found = entry->d_name;
        }
        ::closedir(dir);
        return matches == 1 ? found : std::string();
    }

} // namespace

std::string LocalPathBytes(const QString& path)
{
    const std::string encoded = QFile::encodeName(path).toStdString();
    if (Exists(encoded) || !path.startsWith('/'))
        return encoded;
    std::string bytes;
    for (const QString& component : path.split('/', Qt::SkipEmptyParts)) {
        std::string part = QFile::encodeName(component).toStdString();
        if (!Exists(bytes + "/" + part))
            if (std::string entry = EntryNamed(bytes, component); !entry.empty())
                part = std::move(entry);
        bytes += "/" + part;
    }
    return Exists(bytes) ? bytes : encoded;
}

} // namespace app
