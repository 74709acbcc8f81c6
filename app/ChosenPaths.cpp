/*
 * Bridges Qt's text paths and the byte paths of the system calls. NamedInField splits the field's
 * text and tests each name through LocalPathBytes, yet returns the text form, so a caller that
 * needs the bytes converts again.
 */
#include "app/ChosenPaths.h"

#include <QFile>
#include <QStringList>

#include <dirent.h>
#include <sys/stat.h>

namespace app {

namespace {

    bool Exists(const std::string& path)
    {
        // lstat does not follow links, so a link whose target is gone still counts as existing.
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
            // Only the first match is kept, but the loop reads on, because a second one makes the
            // name ambiguous.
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

QStringList NamedInField(const QString& field, const QString& folder)
{
    QStringList names;
    if (!field.contains('"')) {
        names << field;
    } else {
        // Every other piece between the quotes is a name.
        const QStringList pieces = field.split('"');
        // "b" "a" splits into an empty piece, b, a space, a and an empty piece, so the names stand
        // at 1 and 3.
        for (qsizetype i = 1; i < pieces.size(); i += 2)
            names << pieces[i];
    }
    QStringList files;
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        const QString file = name.startsWith('/') ? name : folder + "/" + name;
        struct stat st;
        // One bad name rejects the whole field. Unlike lstat, stat follows links, so a link to a
        // folder is refused too.
        if (::stat(LocalPathBytes(file).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            return {};
        files << file;
    }
    return files;
}

} // namespace app
