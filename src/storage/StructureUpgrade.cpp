#include "StructureUpgrade.h"

#include "DataModuleListener.h"
#include "DbfError.h"
#include "FileCopy.h"
#include "PathCase.h"
#include "TDMform.h"
#include "TableCatalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <fcntl.h>
#include <unistd.h>

namespace kv::storage {

using kv::dbf::Table;

namespace {

const char *const kNewSuffix = ".new";
const char *const kMarkerSuffix = ".upgrade";

// Makes a finished file durable before the step that depends on it.
void syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void copyOrThrow(const QString &from, const QString &to)
{
    try {
        kv::dbf::copyFile(from, to);
    } catch (const kv::dbf::DbfError &e) {
        throw kv::dbf::DbfError(kv::dbf::DbfError::Kind::Io,
            QStringLiteral("Не могу скопировать %1 в %2: %3").arg(from, to, e.message()), e.osError());
    }
    QFile(to).setPermissions(QFile(from).permissions() | QFileDevice::WriteOwner);
}

void renameOrThrow(const QString &from, const QString &to)
{
    // rename(2) replaces the target atomically: the name always holds either
    // the old or the new file.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw kv::dbf::DbfError(
            kv::dbf::DbfError::Kind::Io, QStringLiteral("Не могу переименовать %1 в %2").arg(from, to));
}

} // namespace

QString StructureUpgrade::markerPath(const QString &name) const
{
    return QDir(dm_.root()).filePath(QStringLiteral("DBF/") + name + QLatin1String(kMarkerSuffix));
}

int StructureUpgrade::countMismatches(const QString &name, const Table &table) const
{
    int count = 0;
    for (const StrucDbf &f : TableCatalog::structure(name))
        if (TDMform::FieldCheck(table, f.name, f.type, f.width, f.decimals) != 0)
            ++count;
    return count;
}

bool StructureUpgrade::upgrade(const QString &name, Table &table, const QString &tag)
{
    if (countMismatches(name, table) == 0)
        return false;

    const QString workDbf = QDir(dm_.root()).filePath(QStringLiteral("WORK/test.dbf"));
    const QString workFpt = QDir(dm_.root()).filePath(QStringLiteral("WORK/test.fpt"));
    dm_.TableWork.close();
    QFile::remove(kv::dbf::resolvePathCase(workDbf));
    if (!dm_.CreateDBF(QStringLiteral("WORK/test.dbf"), dm_.TableWork, TableCatalog::structure(name)))
        return false; // the message is shown; the table keeps its structure and stays open

    dm_.TableWork.close();
    const QString oldDbf = dm_.tablePath(QStringLiteral("DBF"), name);
    table.close();

    dm_.TableWork.open(kv::dbf::resolvePathCase(workDbf), Table::Mode::Exclusive);
    dm_.TableWork.setOemTranslation(false);
    try {
        dm_.TableWork.appendFrom(oldDbf);
    } catch (...) {
        dm_.TableWork.close();
        throw;
    }
    dm_.TableWork.close();
    if (interrupt_)
        interrupt_(Step::WorkTableBuilt);

    // The new files go beside the old ones first, so that each replacement
    // below is a rename within one directory.
    const QFileInfo oldInfo(oldDbf);
    const QString base = oldInfo.path() + QLatin1Char('/') + oldInfo.completeBaseName();
    const bool memo = QFileInfo::exists(kv::dbf::resolvePathCase(workFpt));
    copyOrThrow(kv::dbf::resolvePathCase(workDbf), oldDbf + QLatin1String(kNewSuffix));
    if (memo) {
        const QString oldFpt = kv::dbf::resolvePathCase(base + QStringLiteral(".fpt"));
        const QString fpt = QFileInfo::exists(oldFpt) ? oldFpt : base + QStringLiteral(".fpt");
        copyOrThrow(kv::dbf::resolvePathCase(workFpt), fpt + QLatin1String(kNewSuffix));
    }
    if (interrupt_)
        interrupt_(Step::NewFilesCopied);

    {
        QSaveFile marker(markerPath(name));
        if (!marker.open(QIODevice::WriteOnly) || marker.write(name.toUtf8()) < 0 || !marker.commit())
            throw kv::dbf::DbfError(
                kv::dbf::DbfError::Kind::Io, QStringLiteral("Не могу записать файл %1").arg(markerPath(name)));
        syncFile(markerPath(name));
    }
    if (interrupt_)
        interrupt_(Step::MarkerWritten);

    replaceFiles(name);
    QFile::remove(kv::dbf::resolvePathCase(workDbf));
    QFile::remove(kv::dbf::resolvePathCase(workFpt));

    // The index is gone with the old structure: opening rebuilds it.
    dm_.OpenApDBF(QStringLiteral("DBF"), name, tag, table);
    return true;
}

void StructureUpgrade::replaceFiles(const QString &name)
{
    const QDir dbfDir(kv::dbf::resolvePathCase(QDir(dm_.root()).filePath(QStringLiteral("DBF"))));
    const QStringList pending
        = dbfDir.entryList(QStringList {QStringLiteral("*") + QLatin1String(kNewSuffix)}, QDir::Files);
    bool first = true;
    // The memo first: a new memo beside an old table is never opened, since
    // recovery finishes the table's rename before anything else runs.
    QStringList ordered;
    for (const QString &f : pending)
        if (f.section(QLatin1Char('.'), 0, 0).compare(name, Qt::CaseInsensitive) == 0)
            (f.contains(QStringLiteral(".dbf"), Qt::CaseInsensitive) ? ordered.append(f) : ordered.prepend(f));
    for (const QString &f : ordered) {
        const QString from = dbfDir.filePath(f);
        renameOrThrow(from, from.left(from.size() - int(qstrlen(kNewSuffix))));
        if (first && interrupt_)
            interrupt_(Step::FirstFileReplaced);
        first = false;
    }
    const QString cdx = kv::dbf::resolvePathCase(dbfDir.filePath(name + QStringLiteral(".cdx")));
    if (QFileInfo::exists(cdx))
        QFile::remove(cdx);
    if (interrupt_)
        interrupt_(Step::Replaced);
    QFile::remove(markerPath(name));
}

void StructureUpgrade::recover()
{
    const QDir dbfDir(kv::dbf::resolvePathCase(QDir(dm_.root()).filePath(QStringLiteral("DBF"))));
    if (!dbfDir.exists())
        return;
    for (const QString &marker :
        dbfDir.entryList(QStringList {QStringLiteral("*") + QLatin1String(kMarkerSuffix)}, QDir::Files))
        replaceFiles(marker.left(marker.size() - int(qstrlen(kMarkerSuffix))));
    // New files without a marker belong to an upgrade that never reached its
    // commit point: the old table is still whole.
    for (const QString &leftover :
        dbfDir.entryList(QStringList {QStringLiteral("*") + QLatin1String(kNewSuffix)}, QDir::Files))
        QFile::remove(dbfDir.filePath(leftover));
}

} // namespace kv::storage
