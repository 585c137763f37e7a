/*
 * Replaces the data set with the contents of a ZIP archive in two phases, so that an interrupted
 * restore can still be finished. restore first completes or discards an earlier interrupted
 * restore, refuses while other stations are present, and holds every table exclusively. stage
 * checks every entry name and then unpacks into a staging directory under the root. A marker
 * naming the archive is written and synced, and commit deletes the .cdx indexes, renames each
 * staged file over its target, and removes the marker and then the staging directory. The marker's
 * presence is what tells recover that staging was complete and commit must run again.
 */
#include "ArchiveRestore.h"

#include "ArchiveError.h"
#include "CodePage.h"
#include "DbfError.h"
#include "PathCase.h"
#include "PosixFile.h"
#include "RootConfig.h"
#include "StationPresence.h"
#include "Table.h"
#include "ZipEntryReader.h"
#include "ZipHandle.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace kv::storage {

using kv::dbf::DbfError;
using kv::dbf::PosixFile;
using kv::dbf::Table;

namespace {

using Kind = ArchiveError::Kind;

// A directory is synced too: its fsync makes the renames and new names in it durable. A path that
// cannot be opened is skipped without an error.
void syncPath(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString dataDirectory(const QString &root)
{
    return kv::dbf::resolvePathCase(QDir(root).filePath(QStringLiteral("DBF")));
}

// An entry's name as text. Names flagged as UTF-8 (or plain ASCII) are
// taken as they are; unflagged names that are not UTF-8 come from DOS and
// Windows archivers, which write the OEM code page: 866 for Russian.
QString decodeName(zip_t *za, zip_uint64_t index)
{
    // Example: a name stored as CP866 bytes is not valid UTF-8, so fromUtf8 gives replacement
    // characters and the CP866 decode is used. The round trip also sends to CP866 any bytes that
    // decode cleanly but would not re-encode to the same bytes.
    const char *raw = zip_get_name(za, index, ZIP_FL_ENC_RAW);
    const char *strict = zip_get_name(za, index, ZIP_FL_ENC_STRICT);
    const QByteArray bytes(raw ? raw : "");
    // When strict decoding returns the same bytes, libzip already treats the name as UTF-8 or
    // ASCII.
    if (strict && bytes == QByteArray(strict))
        return QString::fromUtf8(bytes);
    const QString utf8 = QString::fromUtf8(bytes);
    if (!utf8.contains(QChar::ReplacementCharacter) && utf8.toUtf8() == bytes)
        return utf8;
    return kv::dbf::CodePage::cp866().decode(std::string_view(bytes.constData(), size_t(bytes.size())));
}

// The entry's path relative to the root with "/" between the parts, or an
// empty string when it would leave the root.
QString safeRelative(QString name)
{
    // Example: "DBF\..\x" becomes "DBF/../x" and is refused at "..", "./DBF//PP.DBF" becomes
    // "DBF/PP.DBF", and "/x" and "C:x" are refused by the first test.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/')) || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return QString();
    QStringList parts;
    for (const QString &part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..") || part.contains(QChar(0)))
            return QString();
        parts << part;
    }
    if (parts.isEmpty())
        return QString();
    // The restore's own working names at the root are not data.
    if (parts.first() == QLatin1String(ArchiveRestore::kStagingName)
        || parts.first() == QLatin1String(ArchiveRestore::kMarkerName))
        return QString();
    return parts.join(QLatin1Char('/'));
}

// Directory entries: a trailing slash, or the directory bit of the Unix
// mode or of the DOS attributes (7-Zip writes some without the slash).
bool isDirectory(zip_t *za, zip_uint64_t index, const QString &name)
{
    if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')))
        return true;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &system, &attributes) != 0)
        return false;
    // Unix archivers keep st_mode in the upper 16 bits of the external attributes.
    if (system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFDIR)
        return true;
    return (attributes & 0x10) != 0;
}

bool isLink(zip_t *za, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// The password as the archivers of different systems turn it into bytes:
// UTF-8 on Linux and in 7-Zip's AES, the OEM or the ANSI code page in the
// traditional protection of Windows tools.
std::vector<QByteArray> passwordForms(const QString &password)
{
    // UTF-8 comes first; a code-page form is added only when its bytes differ, so an ASCII
    // password gives one form.
    std::vector<QByteArray> forms {password.toUtf8()};
    for (const kv::dbf::CodePage *cp : {&kv::dbf::CodePage::cp866(), &kv::dbf::CodePage::cp1251()}) {
        const std::string encoded = cp->encode(password);
        const QByteArray bytes(encoded.data(), qsizetype(encoded.size()));
        if (std::find(forms.begin(), forms.end(), bytes) == forms.end())
            forms.push_back(bytes);
    }
    return forms;
}

QString damaged(const QString &archive, const QString &detail)
{
    return QStringLiteral("Архив %1 поврежден: %2").arg(QDir::toNativeSeparators(archive), detail);
}

// size is the uncompressed size from zip_stat, or 0 when libzip does not report it.
struct Entry {
    zip_uint64_t index = 0;
    QString relative;
    zip_uint64_t size = 0;
};

// Tables held exclusively while the files are replaced: nobody opens the
// old ones meanwhile, and a table someone already has open stops the
// restore before anything is touched.
class ExclusiveTables {
public:
    // The tables opened here stay open until the object is destroyed when restore returns or
    // throws, which is after commit. A throw from this constructor destroys held_ and so releases
    // the tables already taken.
    explicit ExclusiveTables(const QString &root)
    {
        QDir dir(dataDirectory(root), QStringLiteral("*.dbf"), QDir::Name | QDir::IgnoreCase, QDir::Files);
        for (const QFileInfo &f : dir.entryInfoList()) {
            auto table = std::make_unique<Table>();
            // USERS is opened with the password from the root's configuration; the other tables
            // are opened without one.
            if (f.completeBaseName().compare(QLatin1String("USERS"), Qt::CaseInsensitive) == 0)
                table->setPassword(RootConfig(root).usersTablePassword());
            try {
                table->open(f.filePath(), Table::Mode::Exclusive);
                held_.push_back(std::move(table));
            } catch (const DbfError &e) {
                if (e.kind() == DbfError::Kind::Locked)
                    throw ArchiveError(Kind::Busy,
                        QStringLiteral("Загрузка из архива невозможна: таблица %1 открыта другим "
                                       "пользователем. Закройте программу на других рабочих местах и "
                                       "повторите.")
                            .arg(f.fileName()));
                // A damaged or foreign table is about to be replaced anyway.
            }
        }
    }

private:
    std::vector<std::unique_ptr<Table>> held_;
};

[[noreturn]] void throwEntryFailure(const ZipEntryReader &in, const QString &archive, const QString &relative)
{
    using Failure = ZipEntryReader::Failure;
    switch (in.failure()) {
    case Failure::NoPassword:
        throw ArchiveError(Kind::NoPassword, QStringLiteral("Архив защищен паролем: введите пароль"));
    case Failure::WrongPassword:
        throw ArchiveError(Kind::WrongPassword, QStringLiteral("Неверный пароль архива"));
    case Failure::WrongPasswordOrDamaged:
        throw ArchiveError(Kind::WrongPassword,
            QStringLiteral("Неверный пароль архива или архив поврежден (файл \"%1\")").arg(relative));
    case Failure::UnsupportedEncryption:
    case Failure::UnsupportedCompression:
        throw ArchiveError(Kind::NotArchive,
            QStringLiteral("Файл \"%1\" архива записан неизвестным способом %2")
                .arg(relative,
                    in.failure() == Failure::UnsupportedEncryption ? QStringLiteral("шифрования")
                                                                   : QStringLiteral("сжатия")));
    // None and Damaged both end as a Damaged error that carries the reader's own detail.
    case Failure::None:
    case Failure::Damaged:
        break;
    }
    throw ArchiveError(Kind::Damaged, damaged(archive, relative + QStringLiteral(": ") + in.detail()));
}

// A failure of the file layer while unpacking, in the archive's words.
[[noreturn]] void throwUnpackIo(const DbfError &e, const QString &path, const QString &verb)
{
    if (e.osError() == ENOSPC)
        throw ArchiveError(Kind::Io, QStringLiteral("На диске недостаточно места для распаковки архива"));
    // Without an OS error code, the file layer's own message is shown.
    const QString reason = e.osError() != 0 ? QString::fromLocal8Bit(strerror(e.osError())) : e.message();
    throw ArchiveError(Kind::Io, QStringLiteral("Не могу %1 файл %2: %3").arg(verb, path, reason));
}

void renameOrThrow(const QString &from, const QString &to)
{
    // rename(2) puts the new file in place of an existing target in one step, and both paths lie
    // under the root.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw ArchiveError(Kind::Io,
            QStringLiteral("Не могу переименовать %1 в %2: %3").arg(from, to, QString::fromLocal8Bit(strerror(errno))));
}

} // namespace

void ArchiveRestore::restore(const QString &archivePath, const QString &password)
{
    // A restore left half done is finished, or its staging discarded, before anything else is
    // checked.
    recover(root_);
    const QStringList others = StationPresence::othersOn(root_, ownStation_);
    if (!others.isEmpty())
        throw ArchiveError(Kind::Busy,
            QStringLiteral("Загрузка из архива невозможна: с данными работают на других "
                           "рабочих местах (%1). Закройте на них программу и повторите.")
                .arg(others.join(QStringLiteral(", "))));
    // held stays in scope through commit, so no table can be opened while its files are replaced.
    ExclusiveTables held(root_);

    const QString staging = QDir(root_).filePath(QLatin1String(kStagingName));
    try {
        stage(archivePath, password, staging);
    } catch (...) {
        QDir(staging).removeRecursively();
        throw;
    }
    if (interrupt_)
        interrupt_(Step::Staged);

    const QString marker = QDir(root_).filePath(QLatin1String(kMarkerName));
    // QSaveFile writes to a temporary file and renames it on commit, so the marker exists either
    // complete or not at all.
    QSaveFile file(marker);
    if (!file.open(QIODevice::WriteOnly) || file.write(QFileInfo(archivePath).absoluteFilePath().toUtf8()) < 0
        || !file.commit()) {
        QDir(staging).removeRecursively();
        throw ArchiveError(Kind::Io, QStringLiteral("Не могу записать файл %1").arg(marker));
    }
    // Syncing the marker and then the root makes the marker durable before the first rename; from
    // here on, recover will complete this restore.
    syncPath(marker);
    syncPath(root_);
    if (interrupt_)
        interrupt_(Step::MarkerWritten);
    commit(root_, interrupt_);
}

void ArchiveRestore::stage(const QString &archivePath, const QString &password, const QString &staging)
{
    int error = 0;
    ZipHandle zip(zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!zip.get()) {
        const QString name = QDir::toNativeSeparators(archivePath);
        switch (error) {
        case ZIP_ER_NOENT:
            throw ArchiveError(Kind::Io, QStringLiteral("Не нахожу файл %1").arg(name));
        case ZIP_ER_OPEN:
        case ZIP_ER_READ:
            throw ArchiveError(
                Kind::Io, QStringLiteral("Не могу прочитать файл %1: %2").arg(name, zipErrorText(error, errno)));
        case ZIP_ER_NOZIP:
            throw ArchiveError(
                Kind::NotArchive, QStringLiteral("Файл %1 не является ZIP-архивом или поврежден").arg(name));
        default:
            throw ArchiveError(Kind::Damaged, damaged(archivePath, zipErrorText(error)));
        }
    }

    // Every name is checked before a byte is written.
    std::vector<Entry> entries;
    bool hasTables = false;
    zip_uint64_t total = 0;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip.get(), zip_uint64_t(i), 0, &st) != 0)
            throw ArchiveError(Kind::Damaged, damaged(archivePath, QString::fromLocal8Bit(zip_strerror(zip.get()))));
        const QString name = decodeName(zip.get(), zip_uint64_t(i));
        const QString relative = safeRelative(name);
        // Symbolic links are refused with the unsafe names, since unpacking one could make later
        // writes land outside the root.
        if (relative.isEmpty() || isLink(zip.get(), zip_uint64_t(i)))
            throw ArchiveError(Kind::UnsafeEntry,
                QStringLiteral("Архив %1 отвергнут: файл \"%2\" в нем указывает за пределы каталога программы")
                    .arg(QDir::toNativeSeparators(archivePath), name));
        if (isDirectory(zip.get(), zip_uint64_t(i), name))
            continue; // directories follow from the files
        Entry e;
        e.index = zip_uint64_t(i);
        e.relative = relative;
        e.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        total += e.size;
        const QStringList parts = relative.split(QLatin1Char('/'));
        // "DBF/PP.DBF" and "dbf/pp.dbf" count as tables; "DBF/sub/PP.DBF" and "PP.DBF" at the root
        // do not.
        if (parts.size() == 2 && parts.first().compare(QLatin1String("DBF"), Qt::CaseInsensitive) == 0
            && parts.last().endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive))
            hasTables = true;
        entries.push_back(e);
    }
    if (!hasTables)
        throw ArchiveError(Kind::NotArchive,
            QStringLiteral("Архив %1 не содержит данных программы: в нем нет таблиц "
                           "каталога DBF")
                .arg(QDir::toNativeSeparators(archivePath)));

    // Staging left from an earlier attempt is cleared first so that no stale file is committed
    // with the new ones.
    QDir(staging).removeRecursively();
    if (!QDir().mkpath(staging))
        throw ArchiveError(Kind::Io, QStringLiteral("Не могу создать каталог %1").arg(staging));
    struct statvfs fs;
    // Example: 2,000,000 free blocks of 4096 bytes show as 7812 MB. The need is rounded up, so 10
    // bytes show as 1 MB.
    if (::statvfs(QFile::encodeName(staging).constData(), &fs) == 0 && zip_uint64_t(fs.f_bavail) * fs.f_frsize < total)
        throw ArchiveError(Kind::Io,
            QStringLiteral("На диске недостаточно места для распаковки архива: нужно %1 МБ, "
                           "свободно %2 МБ")
                .arg((total >> 20) + 1)
                .arg((zip_uint64_t(fs.f_bavail) * fs.f_frsize) >> 20));

    const std::vector<QByteArray> secrets = passwordForms(password);
    // One 1 MiB buffer serves every entry.
    std::vector<char> buffer(1 << 20);
    zip_uint64_t done = 0;
    int lastPercent = -1;
    for (const Entry &e : entries) {
        if (progress_)
            progress_(total ? int(done * 100 / total) : 0, e.relative);
        ZipEntryReader in(zip.get(), e.index);
        // Without a password, the reader is offered no forms at all.
        if (!in.open(password.isEmpty() ? std::vector<QByteArray>() : secrets))
            throwEntryFailure(in, archivePath, e.relative);

        const QString target = QDir(staging).filePath(e.relative);
        QDir().mkpath(QFileInfo(target).path());
        PosixFile out;
        try {
            out = PosixFile::create(target);
        } catch (const DbfError &e) {
            throwUnpackIo(e, target, QStringLiteral("создать"));
        }
        zip_uint64_t written = 0;
        for (;;) {
            const qint64 n = in.read(buffer.data(), buffer.size());
            if (n < 0)
                throwEntryFailure(in, archivePath, e.relative);
            if (n == 0)
                break;
            try {
                out.writeExact(written, buffer.data(), size_t(n));
            } catch (const DbfError &e) {
                throwUnpackIo(e, target, QStringLiteral("записать"));
            }
            written += zip_uint64_t(n);
            done += zip_uint64_t(n);
            // done is capped at total, so entries whose size was unreported (counted as 0) cannot
            // push the figure past 100; with a total of 0 it shows 100. progress_ is called only
            // when the whole percent changes.
            const int percent = total ? int(std::min(done, total) * 100 / total) : 100;
            if (progress_ && percent != lastPercent) {
                lastPercent = percent;
                progress_(percent, e.relative);
            }
        }
        // An entry whose size was unreported fails here as soon as it yields any bytes, since its
        // stated size is 0.
        if (written != e.size)
            throw ArchiveError(Kind::Damaged,
                damaged(archivePath,
                    QStringLiteral("размер файла \"%1\" не совпадает с "
                                   "записанным в архиве")
                        .arg(e.relative)));
        try {
            // Each staged file is flushed before the marker is written, so a marker never points
            // at data that could still be lost.
            out.sync();
        } catch (const DbfError &e) {
            throwUnpackIo(e, target, QStringLiteral("записать"));
        }
    }
    if (progress_)
        progress_(100, QString());
}

void ArchiveRestore::commit(const QString &root, const Interrupt &interrupt)
{
    const QString staging = QDir(root).filePath(QLatin1String(kStagingName));
    // The old indexes do not fit the new tables: every table rebuilds its
    // index when it is next opened.
    QDir data(dataDirectory(root), QStringLiteral("*.cdx"), QDir::Name | QDir::IgnoreCase, QDir::Files);
    // The removal comes before any rename; when an interrupted commit runs again, it repeats
    // harmlessly on the indexes still there.
    for (const QFileInfo &cdx : data.entryInfoList())
        QFile::remove(cdx.filePath());
    if (interrupt)
        interrupt(Step::IndexesRemoved);

    bool first = true;
    // Hidden is included so that dot-files are moved as well.
    QDirIterator it(staging, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    // Sorting fixes the order. A rerun after an interruption finds only the files not yet moved,
    // because renamed files have already left staging.
    files.sort();
    for (const QString &from : files) {
        const QString relative = QDir(staging).relativeFilePath(from);
        // Directories are matched without regard to letter case, so an
        // archive's "dbf/PP.DBF" replaces the root's "DBF/PP.dbf".
        const QString target = kv::dbf::resolvePathCase(QDir(root).filePath(relative));
        // The skipped file stays in staging and is deleted with it at the end.
        if (QFileInfo(target).isDir())
            continue; // a file cannot take a directory's place; the rest goes on
        QDir().mkpath(QFileInfo(target).path());
        renameOrThrow(from, target);
        if (first && interrupt)
            interrupt(Step::FirstFileReplaced);
        first = false;
    }
    // Only the data directory and the root are synced; renames into other directories are not
    // flushed here.
    syncPath(dataDirectory(root));
    if (interrupt)
        interrupt(Step::Replaced);
    // The marker is removed only after the renames are synced. The staging directory goes after
    // the marker, so a crash in between leaves staging alone, which recover then deletes.
    QFile::remove(QDir(root).filePath(QLatin1String(kMarkerName)));
    syncPath(root);
    QDir(staging).removeRecursively();
}

void ArchiveRestore::recover(const QString &root)
{
    const QString staging = QDir(root).filePath(QLatin1String(kStagingName));
    // A marker means staging was complete, so the commit is finished; staging without a marker is
    // an unfinished unpack and is discarded.
    if (QFileInfo::exists(QDir(root).filePath(QLatin1String(kMarkerName))))
        commit(root, {});
    else if (QFileInfo::exists(staging))
        QDir(staging).removeRecursively();
}

} // namespace kv::storage
