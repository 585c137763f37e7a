#include "HelpWindows.h"

#include "DocumentWindow.h"
#include "PrintFormCallbacks.h"
#include "TPrintForm.h"

#include "MessageDialogs.h"
#include "PathCase.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QUrl>

namespace kv::app {

QWidget *HelpWindows::owner(QWidget *mainWindow)
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    QWidget *active = QApplication::activeWindow();
    // Asked from a help window: its owner asks.
    if (auto *help = qobject_cast<kv::reports::TPrintForm *>(active); help && help->parentWidget())
        return help->parentWidget()->window();
    if (active && active->isVisible() && active != mainWindow && !active->isModal())
        return active;
    return mainWindow && mainWindow->isVisible() ? mainWindow : nullptr;
}

kv::reports::TPrintForm *HelpWindows::show(const QString &path, const QString &title, QWidget *owner)
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        auto *open = qobject_cast<kv::reports::TPrintForm *>(w);
        // A modal window blocks the help windows of others.
        const bool reachable = open && (open->parentWidget() == owner || !QApplication::activeModalWidget());
        if (reachable && open->isVisible() && open->windowTitle() == title) {
            open->raise();
            open->activateWindow();
            return open;
        }
    }
    kv::reports::PrintFormCallbacks callbacks;
    // Its preview is a window of its own as well.
    callbacks.registerTab = [](QWidget *window) { window->setWindowFlag(Qt::Window); };
    // A link names another help document beside this one.
    const QString dir = QFileInfo(path).absolutePath();
    QPointer<QWidget> linkOwner = owner;
    callbacks.openLink = [dir, linkOwner](const QString &href) {
        const QString file = QUrl::fromPercentEncoding(href.toUtf8());
        const QString target = kv::dbf::resolvePathCase(QDir(dir).filePath(file));
        if (!QFileInfo::exists(target)) {
            kv::common::ShowInfo(nullptr, QStringLiteral("Не нахожу файл справки ") + target);
            return;
        }
        show(target, QStringLiteral("Справка: ") + QFileInfo(target).completeBaseName(), linkOwner);
    };
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() : QSize(1024, 700);
    kv::reports::DocumentRequest request;
    request.ownWindow = true;
    request.owner = owner;
    request.size = QSize(qMin(860, room.width() - 40), qMin(640, room.height() - 80));
    request.title = title;
    request.path = path;
    request.readOnly = true;
    kv::reports::TPrintForm *form = kv::reports::openDocumentWindow(request, callbacks);
    form->raise();
    form->activateWindow();
    return form;
}

} // namespace kv::app
