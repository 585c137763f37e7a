/*
 * Makes the working copy of a spreadsheet template at target. A template whose suffix is anything
 * but .xls is copied file for file and made writable by its owner. An .xls template is converted
 * to .xlsx by a headless LibreOffice in a temporary directory, and the converted file is copied to
 * target. Each failure writes a message in Russian to error and returns false.
 */
#include "SpreadsheetCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace kv::reports {

namespace {

// Searches the executable path for "soffice" first, then "libreoffice"; returns empty when neither
// is found.
QString officeProgram()
{
    for (const char *name : {"soffice", "libreoffice"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

} // namespace

bool SpreadsheetCopy::make(const QString &templatePath, const QString &target, QString *error)
{
    if (!QFileInfo::exists(templatePath)) {
        *error = QStringLiteral("Не нахожу шаблон документа \"") + templatePath + QStringLiteral("\" !!!");
        return false;
    }
    // Only the .xls suffix, in any letter case, goes through conversion; .xlsx and every other
    // suffix are copied as they are.
    if (QFileInfo(templatePath).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) != 0) {
        if (!QFile::copy(templatePath, target)) {
            *error = QStringLiteral("Не могу создать файл ") + target + QStringLiteral("!!!");
            return false;
        }
        // The copy keeps the template's permissions, so a read-only template would give a target
        // that the filling could not write.
        QFile(target).setPermissions(QFile(target).permissions() | QFileDevice::WriteOwner);
        return true;
    }
    const QString office = officeProgram();
    if (office.isEmpty()) {
        *error = QStringLiteral("Шаблон \"") + templatePath
            + QStringLiteral("\" в формате Excel 97 (.xls): для него нужен LibreOffice, он не установлен. "
                             "Сохраните шаблон как .xlsx или установите LibreOffice.");
        return false;
    }
    // The directory holds both the private profile and the converted file, and it is removed with
    // its contents when make returns, after the copy to target.
    QTemporaryDir work;
    QProcess p;
    // A profile of its own, so a running LibreOffice of the user is not disturbed.
    p.start(office,
        {QStringLiteral("-env:UserInstallation=file://") + work.filePath(QStringLiteral("profile")),
            QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("xlsx"),
            QStringLiteral("--outdir"), work.path(), templatePath});
    // Waits at most three minutes; a conversion still running then is killed.
    const bool finished = p.waitForFinished(180000);
    // LibreOffice names its output after the template's complete base name: "plan.v2.xls" becomes
    // "plan.v2.xlsx" in the work directory.
    const QString converted
        = QDir(work.path()).filePath(QFileInfo(templatePath).completeBaseName() + QStringLiteral(".xlsx"));
    if (!finished || !QFileInfo::exists(converted) || !QFile::copy(converted, target)) {
        if (!finished)
            p.kill();
        *error = QStringLiteral("LibreOffice не смог прочитать шаблон \"") + templatePath + QLatin1Char('"');
        return false;
    }
    return true;
}

} // namespace kv::reports
