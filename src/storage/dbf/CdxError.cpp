/*
 * Builds the three kinds of DbfError thrown by the index code, each message naming the file's
 * path. For OS failures, the system's text for the error number is added.
 */
#include "CdxError.h"

#include "DbfError.h"

#include <cstring>

namespace kv::dbf::cdx {

void throwCorrupt(const QString &path, const QString &detail)
{
    throw DbfError(DbfError::Kind::IndexCorrupt, QStringLiteral("Индексный файл %1 поврежден: %2").arg(path, detail));
}

void throwIo(const QString &path, const QString &action, int err)
{
    throw DbfError(DbfError::Kind::Io,
        QStringLiteral("Не удалось %1 индексный файл %2: %3")
            .arg(action, path, QString::fromLocal8Bit(std::strerror(err))));
}

void throwUsage(const QString &path, const QString &detail)
{
    throw DbfError(DbfError::Kind::Usage, QStringLiteral("Индексный файл %1: %2").arg(path, detail));
}

} // namespace kv::dbf::cdx
