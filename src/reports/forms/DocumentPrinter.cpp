/*
 * Prints one document of a kind through DocumentPrint and opens the result in a document window.
 * The callbacks can replace the parameter, interval and error dialogs; without them the standard
 * windows open over the active window. A wait cursor is shown during the print. On any status
 * other than Done the message, if there is one, is shown and null is returned; otherwise the page
 * margins, orientation, file and read-only flag of the result go into the window request.
 */
#include "DocumentPrinter.h"
#include "DocumentPrint.h"
#include "DocumentWindow.h"
#include "MessageDialogs.h"
#include "ReportDefinitions.h"
#include "TDMform.h"
#include "TFormParms.h"
#include "TFormProgress.h"
#include "TFormSetDate.h"
#include "TPrintForm.h"
#include "WorkstationSession.h"

#include <QApplication>
#include <memory>

namespace kv::reports {

TPrintForm *DocumentPrinter::Print(const kv::lang::WorkstationSession &session, kv::storage::DocKind kind,
    uint32_t recNo, uint32_t definition, const DocumentPrinterCallbacks &callbacks)
{
    kv::storage::TDMform &dm = *session.dataModule();
    DocumentPrintOptions o;
    o.ownOrganisation = session.ownOrganisation();
    o.host = session.host();
    // The form's title captions the parameter and progress windows.
    QString title;
    // Definition 0 stands for the kind's default form, found by its print key; here only the
    // form's title is read, for captions.
    uint32_t form = definition;
    if (form == 0)
        form = dm.reports().FindOt(kv::storage::docKindInfo(kind).printKey);
    if (form != 0)
        if (const auto def = dm.reports().read(form))
            title = def->title;
    // These lambdas capture locals by reference, so they are only used during the print call
    // below.
    o.askParameters = [&](std::vector<InfoParm> &parms) {
        if (callbacks.askParameters)
            return callbacks.askParameters(parms, title);
        TFormParms form(parms, title, QApplication::activeWindow());
        return form.Execute();
    };
    o.askInterval = [&](QDate &from, QDate &to) {
        if (callbacks.askInterval)
            return callbacks.askInterval(from, to);
        // The interval dialog works with yyyyMM texts; each answer is read back as the first day
        // of its month, so the end date also becomes a first day. The dates are overwritten even
        // when the dialog is cancelled.
        QString start = from.toString(QStringLiteral("yyyyMM")), end = to.toString(QStringLiteral("yyyyMM"));
        TFormSetDate form(QApplication::activeWindow());
        const bool ok = form.Execute(start, end);
        from = QDate::fromString(start + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
        to = QDate::fromString(end + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
        return ok;
    };
    std::unique_ptr<TFormProgress> progress;
    // The progress window is created on the first report, titled with the form's title, and stays
    // open until Print returns.
    o.progress = [&](int total, int position) {
        if (!progress)
            progress = std::make_unique<TFormProgress>(title);
        progress->Progress(total, position);
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DocumentPrintResult r = DocumentPrint(dm).print(kv::storage::docKindKey(kind), recNo, definition, o);
    QApplication::restoreOverrideCursor();
    if (r.status != DocumentPrintResult::Status::Done) {
        if (!r.message.isEmpty()) {
            if (callbacks.showError)
                callbacks.showError(r.message);
            else
                kv::common::ShowError(QApplication::activeWindow(), r.message);
        }
        return nullptr;
    }
    PrintFormCallbacks cb = callbacks.printForm;
    // A registerTab already set in printForm takes precedence; the top-level one is used only when
    // that is empty.
    if (!cb.registerTab)
        cb.registerTab = callbacks.registerTab;
    DocumentRequest request;
    request.name = QStringLiteral("PrintFormDocument%1").arg(kv::storage::docKindKey(kind));
    request.title = r.title;
    request.marginsGiven = true;
    request.top = r.page.topMm, request.bottom = r.page.bottomMm;
    request.left = r.page.leftMm, request.right = r.page.rightMm;
    request.orientationGiven = true;
    // 1 requests landscape and 0 portrait.
    request.orientation = r.page.landscape ? 1 : 0;
    request.path = r.file;
    request.readOnly = r.readOnly;
    return openDocumentWindow(request, cb);
}

} // namespace kv::reports
