#pragma once
// What an archive of the data set holds: the tables and memo files of the
// data directory and the templates (no sub-directories). Indexes are left
// out: a restore rebuilds them. Names are relative to the data root, with
// "/" between the parts, as they stand on disk.
#include <QDate>
#include <QString>
#include <QStringList>

namespace kv::storage {

class ArchiveContents {
public:
    // "yyyyMMdd.zip" of the day.
    static QString dayName(const QDate &day);
    // The ARC directory of the root as it stands on disk (letter case
    // ignored), or root/ARC when there is none yet.
    static QString archiveDirectory(const QString &root);
    static QString dayArchivePath(const QString &root, const QDate &day);
    // Relative names of the files to save, in the order they are saved.
    static QStringList filesToSave(const QString &root);
};

} // namespace kv::storage
