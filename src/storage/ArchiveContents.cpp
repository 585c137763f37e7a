/*
 * Builds the names and paths of the data set's daily archives and lists the files an archive
 * takes. Every directory is looked up through resolvePathCase, so a root whose ARC, DBF or Sablon
 * directory differs in letter case is still found. filesToSave returns the DBF tables and memo
 * files first and then the templates, each group sorted by name without regard to case.
 */
#include "ArchiveContents.h"

#include "PathCase.h"

#include <QDir>
#include <QFileInfo>

namespace kv::storage {

QString ArchiveContents::dayName(const QDate &day)
{
    return day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".zip");
}

QString ArchiveContents::archiveDirectory(const QString &root)
{
    return kv::dbf::resolvePathCase(QDir(root).filePath(QStringLiteral("ARC")));
}

QString ArchiveContents::dayArchivePath(const QString &root, const QDate &day)
{
    return QDir(archiveDirectory(root)).filePath(dayName(day));
}

QStringList ArchiveContents::filesToSave(const QString &root)
{
    QStringList names;
    const auto add = [&](const QString &dirName, const QStringList &patterns) {
        const QDir dir(kv::dbf::resolvePathCase(QDir(root).filePath(dirName)));
        if (!dir.exists())
            return;
        // Case-insensitive patterns: tables are "PP.DBF" on some roots.
        QDir listing(dir.path(), QString(), QDir::Name | QDir::IgnoreCase, QDir::Files | QDir::NoDotAndDotDot);
        listing.setNameFilters(patterns);
        for (const QFileInfo &f : listing.entryInfoList()) {
            if (f.isSymLink())
                continue; // a link could pull in a file from outside the root
            // The prefix is the directory's name as it stands on disk, so a root with a lower-case
            // "dbf" directory yields entries such as "dbf/PP.DBF".
            names << QFileInfo(dir.path()).fileName() + QLatin1Char('/') + f.fileName();
        }
    };
    add(QStringLiteral("DBF"), {QStringLiteral("*.dbf"), QStringLiteral("*.fpt")});
    add(QStringLiteral("Sablon"), {QStringLiteral("*")});
    return names;
}

} // namespace kv::storage
