#include "ArchiveSave.h"

#include "ArchiveContents.h"
#include "ArchiveError.h"
#include "ArchiveFileSource.h"
#include "RootConfig.h"
#include "ZipHandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <map>
#include <vector>

namespace kv::storage {

namespace {

// The level zip and 7-Zip use by default.
constexpr zip_uint32_t kDeflateLevel = 6;

struct ProgressState {
    const ArchiveSave::Progress *report = nullptr;
    QStringList names;
    std::vector<double> startShare; // part of all bytes before each file
    std::vector<double> share; // part of all bytes in each file
    int lastPercent = -1;
    int lastFile = -1;
};

// libzip reports its progress with an equal part of the range for every
// entry; the part of the current entry read so far follows its bytes. Both
// are turned into the part of all bytes, so a large table moves the gauge
// as long as it takes.
void onZipProgress(zip_t *, double done, void *data)
{
    auto *s = static_cast<ProgressState *>(data);
    const int count = int(s->names.size());
    if (count == 0 || !*s->report)
        return;
    const double scaled = std::clamp(done, 0.0, 1.0) * count;
    const int file = std::min(count - 1, int(std::floor(scaled)));
    const double within = std::clamp(scaled - file, 0.0, 1.0);
    const int percent = int(std::lround(100.0 * (s->startShare[size_t(file)] + within * s->share[size_t(file)])));
    if (percent == s->lastPercent && file == s->lastFile)
        return;
    s->lastPercent = percent;
    s->lastFile = file;
    (*s->report)(percent, s->names[file]);
}

QString ioText(int systemError)
{
    return systemError == ENOSPC ? QStringLiteral("на диске недостаточно места")
                                 : zipErrorText(ZIP_ER_WRITE, systemError);
}

// The table a file of the data directory belongs to ("PP" for DBF/PP.dbf
// and DBF/pp.FPT), empty for templates.
QString tableKey(const QString &name)
{
    const QFileInfo info(name);
    if (info.path().compare(QLatin1String("DBF"), Qt::CaseInsensitive) != 0)
        return QString();
    return info.completeBaseName().toUpper();
}

// One read lock per table, shared by its files (see ArchiveFileSource).
std::map<QString, std::shared_ptr<TableReadGuard>> tableGuards(const QString &root, const QStringList &names)
{
    std::map<QString, int> files;
    std::map<QString, QString> dbfs;
    for (const QString &name : names) {
        const QString key = tableKey(name);
        if (key.isEmpty())
            continue;
        ++files[key];
        if (name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive))
            dbfs[key] = QDir(root).filePath(name);
    }
    const QString usersPassword = RootConfig(root).usersTablePassword();
    std::map<QString, std::shared_ptr<TableReadGuard>> guards;
    for (const auto &[key, dbf] : dbfs)
        guards[key] = std::make_shared<TableReadGuard>(
            dbf, key == QLatin1String("USERS") ? usersPassword : QString(), files[key]);
    return guards;
}

} // namespace

void ArchiveSave::save(const QString &archivePath, const QString &password)
{
    const QString absolute = QFileInfo(archivePath).absoluteFilePath();
    const QString dir = QFileInfo(absolute).path();
    if (!QDir().mkpath(dir))
        throw ArchiveError(ArchiveError::Kind::Io, QStringLiteral("Не могу создать каталог %1").arg(dir));

    const QStringList names = ArchiveContents::filesToSave(root_);
    if (names.isEmpty())
        throw ArchiveError(
            ArchiveError::Kind::NotArchive, QStringLiteral("В каталоге %1 нет таблиц для архивирования").arg(root_));

    // ZIP_TRUNCATE leaves an existing archive alone until zip_close renames
    // the finished one over it.
    int error = 0;
    ZipHandle zip(zip_open(QFile::encodeName(absolute).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!zip.get())
        throw ArchiveError(ArchiveError::Kind::Io,
            QStringLiteral("Не могу создать архив %1: %2").arg(absolute, zipErrorText(error, errno)));

    const std::map<QString, std::shared_ptr<TableReadGuard>> guards = tableGuards(root_, names);
    const auto refused = std::make_shared<QString>();

    const QByteArray secret = password.toUtf8();
    ProgressState state;
    state.report = &progress_;
    qint64 total = 0;
    std::vector<qint64> sizes;
    for (const QString &name : names) {
        const QString path = QDir(root_).filePath(name);
        const QFileInfo info(path);
        sizes.push_back(info.size());
        total += info.size();
        const auto guard = guards.find(tableKey(name));
        zip_source_t *source
            = createArchiveFileSource(zip.get(), path, guard == guards.end() ? nullptr : guard->second, refused);
        if (!source)
            throw ArchiveError(ArchiveError::Kind::Io,
                QStringLiteral("Не могу прочитать файл %1: %2")
                    .arg(path, QString::fromLocal8Bit(zip_strerror(zip.get()))));
        const zip_int64_t index
            = zip_file_add(zip.get(), name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            throw ArchiveError(ArchiveError::Kind::Io,
                QStringLiteral("Не могу добавить файл %1 в архив: %2")
                    .arg(name, QString::fromLocal8Bit(zip_strerror(zip.get()))));
        }
        zip_file_set_mtime(zip.get(), zip_uint64_t(index), time_t(info.lastModified().toSecsSinceEpoch()), 0);
        // libzip deflates at level 9 unless told: on tables that took six
        // times as long as the usual level 6, for a few per cent of size.
        zip_set_file_compression(zip.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, kDeflateLevel);
        if (!secret.isEmpty()
            && zip_file_set_encryption(zip.get(), zip_uint64_t(index), ZIP_EM_TRAD_PKWARE, secret.constData()) != 0)
            throw ArchiveError(ArchiveError::Kind::Io,
                QStringLiteral("Не могу зашифровать файл %1: %2")
                    .arg(name, QString::fromLocal8Bit(zip_strerror(zip.get()))));
        state.names << name;
    }
    double before = 0;
    for (qint64 size : sizes) {
        const double part = total > 0 ? double(size) / double(total) : 1.0 / double(sizes.size());
        state.startShare.push_back(before);
        state.share.push_back(part);
        before += part;
    }
    zip_register_progress_callback_with_state(zip.get(), 0.001, onZipProgress, nullptr, &state);

    if (!zip.close()) {
        if (!refused->isEmpty())
            throw ArchiveError(ArchiveError::Kind::Busy, *refused);
        zip_error_t *e = zip_get_error(zip.get());
        const int system = zip_error_code_system(e);
        throw ArchiveError(ArchiveError::Kind::Io,
            QStringLiteral("Не удалось записать архив %1: %2")
                .arg(absolute, system ? ioText(system) : QString::fromLocal8Bit(zip_error_strerror(e))));
    }
    if (progress_)
        progress_(100, QString());
}

} // namespace kv::storage
