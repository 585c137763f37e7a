/*
 * Turns stored template paths into full paths, sorts a file into a Kind by its extension, and
 * makes a chosen path relative to the program directory again with backslashes. The messages give
 * the texts shown when a file is missing or of a wrong format.
 */
#include "TemplateFile.h"

#include "PathCase.h"

#include <QDir>
#include <QFileInfo>

namespace kv::reports {

QString TemplateFile::fullPath(const QString &stored, const QString &programDir)
{
    QString path = stored.trimmed();
    // Backslashes become slashes before the relative test, so "dir\a.rtf" is joined under
    // programDir as dir/a.rtf.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty())
        return path;
    if (QFileInfo(path).isRelative())
        path = QDir(programDir).filePath(path);
    // cleanPath drops "." and ".." steps before the letter case is matched.
    return kv::dbf::resolvePathCase(QDir::cleanPath(path));
}

TemplateFile::Kind TemplateFile::kindOf(const QString &path, bool spreadsheetAllowed)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return Kind::Missing;
    const QString ext = info.suffix().toLower();
    // The extension is compared in lower case, so "A.RTF" counts as rich text.
    if (ext == QLatin1String("rtf"))
        return Kind::RichText;
    if (ext == QLatin1String("rvf"))
        return Kind::Native;
    if (spreadsheetAllowed && (ext == QLatin1String("xls") || ext == QLatin1String("xlsx")))
        return Kind::Spreadsheet;
    return Kind::WrongFormat;
}

QString TemplateFile::relativePath(const QString &path, const QString &programDir)
{
    if (path.isEmpty())
        return path;
    // absoluteFilePath first makes a relative input absolute against the current directory.
    QString rel = QDir(programDir).relativeFilePath(QFileInfo(path).absoluteFilePath());
    rel.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return rel;
}

QString TemplateFile::missingMessage(const QString &path)
{
    return QStringLiteral("Файл ") + path + QStringLiteral(" не существует!!!");
}

QString TemplateFile::formatMessage(const QString &path, const QString &formats)
{
    return QStringLiteral("Файл ") + path + QStringLiteral(" может быть форматов: ") + formats + QStringLiteral(" !!!");
}

} // namespace kv::reports
