#pragma once
// Writes a ZIP file through libzip. The entries are gathered first and the
// file is written to a temporary name, then renamed over the target, so a
// failed write never leaves half a file in place of a good one.
#include <QByteArray>
#include <QList>
#include <QString>

namespace kv::reports {

class ZipWriter {
public:
    void add(const QString &name, const QByteArray &data) { entries_.append({name, data}); }
    // False with a message in Russian in error when the file cannot be written.
    bool write(const QString &path, QString *error) const;

private:
    struct Entry {
        QString name;
        QByteArray data;
    };
    QList<Entry> entries_;
};

} // namespace kv::reports
