#pragma once
// Reads every entry of a ZIP file into memory, in the archive's order;
// an unreadable file or entry gives false and a message in Russian.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace kv::reports {

class ZipReader {
public:
    using Entries = QList<QPair<QString, QByteArray>>;
    static bool read(const QString &path, Entries &entries, QString *error);
};

} // namespace kv::reports
