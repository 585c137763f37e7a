/*
 * Opens a file through a URL opener; when that fails, it asks whether to open the file's folder
 * instead and tells the user when the folder cannot be opened either.
 */
#include "DesktopOpen.h"

#include "MessageDialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace kv::common {

bool OpenWithDesktop(QWidget *anchor, const QString &path, const UrlOpener &open)
{
    // An empty opener is replaced by the desktop services; whichever opener is used receives both
    // the file URL and the folder URL.
    const UrlOpener opener = open ? open : [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    const QFileInfo file(path);
    if (opener(QUrl::fromLocalFile(file.absoluteFilePath())))
        return true;
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
    // Declining returns false without any further message.
    if (!AskYesNo(anchor,
            QStringLiteral("Не нахожу программу, которая открывает такие файлы.\nФайл записан: %1\n\nОткрыть папку %2?")
                .arg(QDir::toNativeSeparators(file.absoluteFilePath()), folder)))
        return false;
    if (opener(QUrl::fromLocalFile(file.absolutePath())))
        return true;
    ShowInfo(anchor, QStringLiteral("Не могу открыть папку %1: откройте ее в файловом менеджере.").arg(folder));
    return false;
}

} // namespace kv::common
