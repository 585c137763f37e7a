/*
 * Turns a path written with backslashes or in the wrong letter case into one that exists on a
 * case-sensitive file system. resolvePathCase walks the path one component at a time. It keeps a
 * component that exists as written, and otherwise takes the first entry of the directory so far
 * that equals it when case is ignored. existsIgnoringCase is that lookup followed by an existence
 * check.
 */
#include "PathCase.h"

#include <QDir>
#include <QFileInfo>

namespace kv::dbf {

QString resolvePathCase(const QString &path)
{
    QString fixed = path;
    fixed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (fixed.isEmpty() || QFileInfo::exists(fixed))
        return fixed;
    const bool absolute = fixed.startsWith(QLatin1Char('/'));
    const QStringList parts = fixed.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        const QString base = current.isEmpty() ? QStringLiteral(".") : current;
        QString candidate = current.isEmpty()
            ? part
            : (current.endsWith(QLatin1Char('/')) ? current + part : current + QLatin1Char('/') + part);
        // "." and ".." are kept as written: they never appear in the entry list, which excludes
        // them.
        if (!QFileInfo::exists(candidate) && part != QLatin1String(".") && part != QLatin1String("..")) {
            const QStringList entries
                = QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString &entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    candidate = current.isEmpty()
                        ? entry
                        : (current.endsWith(QLatin1Char('/')) ? current + entry : current + QLatin1Char('/') + entry);
                    break;
                }
            }
        }
        current = candidate;
    }
    // A component with no match leaves every later one unresolved, so the whole result falls back
    // to the slash-fixed input.
    return QFileInfo::exists(current) ? current : fixed;
}

bool existsIgnoringCase(const QString &path)
{
    return QFileInfo::exists(resolvePathCase(path));
}

} // namespace kv::dbf
