#pragma once

#include <QMimeData>
#include <QStringList>
#include <QVariant>

namespace bench {

// A drop as the platform hands it over: the uri-list's bytes as they came.
// (A QMimeData filled by setData would keep a list of QUrl and encode it
// again on every read, a cost of the benchmark's own making.)
class PlatformDrop : public QMimeData {
public:
    explicit PlatformDrop(QByteArray uriList)
        : m_uriList(std::move(uriList))
    {
    }
    bool hasFormat(const QString& format) const override { return format == "text/uri-list"; }
    QStringList formats() const override { return { "text/uri-list" }; }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override
    {
        return format == "text/uri-list" ? QVariant(m_uriList) : QVariant();
    }

private:
    QByteArray m_uriList;
};

} // namespace bench
