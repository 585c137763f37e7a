/*
 * Maps a program-given path to one under root. It resolves "." and ".." by text alone and refuses
 * absolute, drive-letter and escaping paths. Through PathCase, the result takes the letter case
 * found on disk.
 */
#include "SafePath.h"

#include "PathCase.h"

#include <QDir>
#include <QStringList>

namespace kv::lang::SafePath {

QString resolve(const QString &root, const QString &path)
{
    QString p = path.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "/x" and "C:x" are refused here, and so is "\\srv\x", since its backslashes have become
    // slashes.
    if (p.isEmpty() || p.startsWith(QLatin1Char('/')) || (p.size() >= 2 && p[1] == QLatin1Char(':')))
        return QString();
    QStringList kept;
    for (const QString &part : p.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // ".." may only undo a part given earlier: "a/../b" keeps b, while "../b" is refused.
            if (kept.isEmpty())
                return QString();
            kept.removeLast();
            continue;
        }
        kept << part;
    }
    // Paths that reduce to nothing, like "." or "a/..", are refused.
    if (kept.isEmpty())
        return QString();
    const QString base = QDir::cleanPath(root.isEmpty() ? QDir::currentPath() : root);
    const QString full = base + QLatin1Char('/') + kept.join(QLatin1Char('/'));
    if (kv::dbf::existsIgnoringCase(full))
        return kv::dbf::resolvePathCase(full);
    // A file still to be created: its directory is found regardless of case.
    const QString name = kept.takeLast();
    const QString dir
        = kept.isEmpty() ? base : kv::dbf::resolvePathCase(base + QLatin1Char('/') + kept.join(QLatin1Char('/')));
    return dir + QLatin1Char('/') + name;
}

} // namespace kv::lang::SafePath
