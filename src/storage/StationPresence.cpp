/*
 * Marks running workstations by read-locking the byte at the offset of their computer code in a
 * shared file at the data root. Other stations are found by trying a write lock on each code
 * listed in IDCOMP: a lock that cannot be taken means some process holds that byte.
 */
#include "StationPresence.h"

#include "DbfError.h"
#include "PathCase.h"
#include "Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

namespace kv::storage {

using kv::dbf::PosixFile;

namespace {

QString presencePath(const QString &root)
{
    return QDir(root).filePath(QLatin1String(StationPresence::kFileName));
}

// Created empty when missing and asked for; locks need no bytes in the file.
bool openPresence(const QString &root, PosixFile &file, bool create)
{
    const QString path = presencePath(root);
    if (!QFileInfo::exists(path)) {
        if (!create)
            return false;
        // The descriptor is needed only to create the empty file and is closed at once; PosixFile
        // then opens the file read-write for locking.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    try {
        file = PosixFile::open(path, PosixFile::Access::ReadWrite);
        return true;
    } catch (const kv::dbf::DbfError &) {
        return false;
    }
}

} // namespace

void StationPresence::announce(const QString &root, int id)
{
    // Closing first ends any earlier mark; id_ stays 0 unless the new lock is actually taken.
    file_.close();
    id_ = 0;
    if (id <= 0 || !openPresence(root, file_, true))
        return;
    try {
        if (file_.tryLock(uint64_t(id), PosixFile::LockType::Read))
            id_ = id;
    } catch (const kv::dbf::DbfError &) {
    }
}

QStringList StationPresence::othersOn(const QString &root, int ownId)
{
    QStringList names;
    PosixFile file;
    if (!openPresence(root, file, false)) // nobody has marked the root
        return names;
    kv::dbf::Table comps;
    try {
        comps.open(kv::dbf::resolvePathCase(QDir(root).filePath(QStringLiteral("DBF/IDCOMP.dbf"))));
        comps.setOemTranslation(true);
        for (bool more = comps.first(); more; more = comps.next()) {
            const qint64 id = comps.integer(QStringLiteral("ID"));
            if (id <= 0 || id == ownId)
                continue;
            // A write lock that can be taken, and is released at once, means no station holds that
            // byte. A refused lock means that station's process is running, so its name is
            // reported.
            if (file.tryLock(uint64_t(id), PosixFile::LockType::Write))
                file.unlock(uint64_t(id));
            else
                names << comps.text(QStringLiteral("COMPUTER")).trimmed();
        }
    } catch (const kv::dbf::DbfError &) {
        // Without the computers table the tables' own locks still tell.
    }
    return names;
}

} // namespace kv::storage
