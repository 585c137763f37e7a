/*
 * Implements the docs host interface on top of the main window. Window requests scan the main
 * window's MDI subwindows and match either the exact child widget or its object name, ignoring
 * case. Organisation picks and printing are forwarded to the main window. Chooser, card, find,
 * print-form, document and bank requests go to the entry point of the part that owns them. The
 * host itself keeps only the help topic and a window registry.
 */
#include "ShellDocsHost.h"
#include "ReportEditing.h"

#include "BankCommands.h"
#include "CardWindows.h"
#include "DocumentWindow.h"
#include "MessageDialogs.h"
#include "TDMform.h"
#include "TForm1.h"
#include "TFormDoc.h"
#include "TFormFind.h"
#include "TFormPP.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace kv::app {

namespace {

// Returns the subwindow frame that hosts this child, or null when no frame in the area holds it.
QMdiSubWindow *frameOf(const TForm1 &main, const QWidget *child)
{
    for (QMdiSubWindow *w : main.mdiArea()->subWindowList())
        if (w->widget() == child)
            return w;
    return nullptr;
}

} // namespace

kv::storage::TDMform &ShellDocsHost::dataModule()
{
    return main_.dataModule();
}

int ShellDocsHost::userNumber() const
{
    return int(main_.currentUser().id);
}

void ShellDocsHost::showChild(QWidget *child)
{
    main_.OpenChild(child);
}

QWidget *ShellDocsHost::findChild(const QString &name) const
{
    // The first subwindow whose widget's object name matches, ignoring case, wins; null when none
    // does.
    for (QMdiSubWindow *w : main_.mdiArea()->subWindowList())
        if (w->widget() && w->widget()->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w->widget();
    return nullptr;
}

void ShellDocsHost::activateChild(QWidget *child)
{
    if (QMdiSubWindow *w = frameOf(main_, child)) {
        // A minimised frame is restored before activation so that the child becomes visible.
        if (w->isMinimized())
            w->showNormal();
        main_.mdiArea()->setActiveSubWindow(w);
    }
}

void ShellDocsHost::closeChild(QWidget *child)
{
    if (QMdiSubWindow *w = frameOf(main_, child))
        w->close();
}

int ShellDocsHost::ownOrganisation() const
{
    return main_.ownOrganisation();
}

void ShellDocsHost::setOwnOrganisation(int code)
{
    main_.SetOwnOrganisation(code);
}

void ShellDocsHost::ownOrganisationChanged()
{
    main_.RefreshOwnOrganisation();
}

void ShellDocsHost::openChooser(
    kv::docs::DocKind kind, const QString &currentValue, QWidget *caller, kv::docs::PickHandler onPick)
{
    kv::docs::TFormDoc::OpenChooser(*this, kind, currentValue, caller, std::move(onPick));
}

void ShellDocsHost::openCard(kv::docs::DocKind kind, int ownOrg, uint32_t recNo, kv::docs::CardMode mode)
{
    // Payment orders get their own card, which also takes the own organisation; every other kind
    // goes to the generic card without ownOrg.
    if (kind == kv::docs::DocKind::Orders)
        kv::docs::TFormPP::Open(*this, ownOrg, recNo, mode);
    else
        kv::docs::OpenCard(*this, kind, recNo, mode);
}

void ShellDocsHost::openFind(kv::docs::DocKind kind, QWidget *journal)
{
    kv::docs::TFormFind::Open(*this, kind, journal);
}

void ShellDocsHost::showFoundRecord(QWidget *journal, uint32_t recNo)
{
    // Only a TFormDoc journal can move to the found record; any other widget, or null, is ignored.
    if (auto *doc = qobject_cast<kv::docs::TFormDoc *>(journal))
        doc->goToRecord(recNo);
}

void ShellDocsHost::openPrintForms(kv::docs::DocKind kind, uint32_t recNo)
{
    // A temporary ReportEditing is enough, since it holds only references to the main window and
    // the data module.
    ReportEditing(main_, dataModule()).openPrintForms(kind, recNo);
}

void ShellDocsHost::openDocument(const QString &title, const QString &path)
{
    kv::reports::PrintFormCallbacks callbacks;
    // The document window is registered as a child of the main window's area.
    callbacks.registerTab = [this](QWidget *window) { main_.OpenChild(window); };
    kv::reports::DocumentRequest request;
    request.title = title;
    request.path = path;
    request.saveBack = true;
    kv::reports::openDocumentWindow(request, callbacks);
}

bool ShellDocsHost::printRecord(kv::docs::DocKind kind, uint32_t recNo)
{
    return main_.PrintByKind(kind, recNo, 0);
}

void ShellDocsHost::exportToBank(int ownOrg, const QList<uint32_t> &recNos)
{
    // Dialogs are anchored to the active child window, or to the main window when no child is
    // active.
    QWidget *anchor = main_.mdiArea()->activeSubWindow() ? main_.mdiArea()->activeSubWindow()->widget() : &main_;
    // With chosen records the export runs on them with invalid dates. With none, the user is asked
    // for a date interval first, and a false answer exports nothing.
    if (!recNos.isEmpty()) {
        BankCommands::exportOrdersAsk(anchor, dataModule(), ownOrg, recNos, QDate(), QDate());
        return;
    }
    QDate from, to;
    if (BankCommands::askInterval(anchor, from, to))
        BankCommands::exportOrdersAsk(anchor, dataModule(), ownOrg, {}, from, to);
}

void ShellDocsHost::importStatement(int ownOrg)
{
    QWidget *anchor = main_.mdiArea()->activeSubWindow() ? main_.mdiArea()->activeSubWindow()->widget() : &main_;
    BankCommands::importStatementAsk(anchor, dataModule(), ownOrg);
}

} // namespace kv::app
