/*
 * File helpers built on ReadWhole, which loads a whole file into memory, and WriteWhole, which
 * writes through QSaveFile and replaces the target only when every byte was written.
 * ConvertFileToDos and PrependLineToFile read everything before they write, so the source and the
 * target may be the same path. CopyFilePart streams in chunks into a QSaveFile of its own. The
 * path helpers compare against QDir::currentPath.
 */
#include "FileTools.h"

#include "CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace kv::common {

namespace {

// 64 KiB per read.
constexpr qint64 kChunk = 1 << 16;

bool ReadWhole(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

bool WriteWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        // Discards the temporary file, so the target keeps its old contents.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

bool DeleteFileIfExists(const QString &path)
{
    const QFileInfo info(path);
    // A dangling symbolic link reports exists() as false but isSymLink() as true, so it is removed
    // instead of being taken as absent.
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir())
        return false;
    return QFile::remove(path);
}

qint64 CopyFilePart(const QString &source, const QString &target, qint64 offset, qint64 count)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return -1;
    offset = std::max<qint64>(offset, 0);
    // An offset at or past the end leaves nothing to copy: an empty target is written and 0 is
    // returned.
    qint64 left = std::max<qint64>(in.size() - offset, 0);
    if (count > 0)
        left = std::min(left, count);
    if (left > 0 && !in.seek(offset))
        return -1;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return -1;
    qint64 copied = 0;
    while (left > 0) {
        const QByteArray chunk = in.read(std::min(left, kChunk));
        // An empty read while bytes are still expected means the source shrank or failed, so the
        // copy is abandoned.
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return -1;
        }
        copied += chunk.size();
        left -= chunk.size();
    }
    return out.commit() ? copied : -1;
}

bool ConvertFileToDos(const QString &source, const QString &target)
{
    QByteArray bytes;
    if (!ReadWhole(source, bytes))
        return false;
    const auto &cp1251 = kv::dbf::CodePage::cp1251();
    const auto &cp866 = kv::dbf::CodePage::cp866();
    for (char &b : bytes)
        b = cp866.encodeChar(cp1251.decodeChar(static_cast<unsigned char>(b)));
    return WriteWhole(target, bytes);
}

int PrependLineToFile(const QString &path, const QString &line, const kv::dbf::CodePage *codePage)
{
    QByteArray old;
    if (QFileInfo::exists(path) && !ReadWhole(path, old))
        return -1;
    // CR LF when the file has any CR LF or no LF at all, which includes a missing or empty file;
    // LF only when it has LF without CR LF.
    const QByteArray lineEnd = old.contains("\r\n") || !old.contains('\n') ? QByteArray("\r\n") : QByteArray("\n");
    const auto &cp = codePage ? *codePage : kv::dbf::CodePage::cp1251();
    const std::string encoded = cp.encode(line);
    QByteArray bytes(encoded.data(), qsizetype(encoded.size()));
    bytes += lineEnd;
    bytes += old;
    // The count returned is of the line's characters, not of the encoded bytes.
    return WriteWhole(path, bytes) ? int(line.size()) : -1;
}

QString ProgramDirPrefix()
{
    QString dir = QDir::currentPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString StripProgramDir(const QString &path)
{
    QString p = path;
    // Backslashes become slashes before the compare, and the prefix test is case-sensitive.
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString prefix = ProgramDirPrefix();
    return p.startsWith(prefix) ? p.mid(prefix.size()) : p;
}

} // namespace kv::common
