#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

// Makes `count` empty files img<i>.jpg in `folder`, their numbers shuffled
// against the order they are made in; returns their paths in that order.
inline std::vector<std::string> MakeFiles(const std::string& folder, int count)
{
    std::vector<std::string> paths;
    paths.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        paths.push_back(folder + "/img" + std::to_string(static_cast<long long>(i) * 7919 % count) + ".jpg");
        ::close(::open(paths.back().c_str(), O_CREAT | O_WRONLY, 0644));
    }
    return paths;
}

// The text/uri-list a file manager drops for these paths.
inline QByteArray UriList(const std::vector<std::string>& paths)
{
    QByteArray list;
    for (const std::string& path : paths)
        list += QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded() + "\r\n";
    return list;
}

} // namespace bench
