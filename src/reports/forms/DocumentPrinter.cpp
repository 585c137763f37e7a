#include "DocumentPrinter.h"
#include "DocumentPrint.h"
#include "MessageDialogs.h"
#include "PrintKinds.h"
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

TPrintForm *DocumentPrinter::Print(const kv::lang::WorkstationSession &session, const QString &kind, uint32_t recNo,
    uint32_t definition, const DocumentPrinterCallbacks &callbacks)
{
    kv::storage::TDMform &dm = *session.dataModule();
    DocumentPrintOptions o;
    o.ownOrganisation = session.ownOrganisation();
    o.host = session.host();
    // The form's title captions the parameter and progress windows.
    QString title;
    uint32_t form = definition;
    if (const PrintKind *k = PrintKinds::find(kind); k && form == 0)
        form = dm.reports().FindOt(k->formKey);
    if (form != 0)
        if (const auto def = dm.reports().read(form))
            title = def->title;
    o.askParameters = [&](std::vector<InfoParm> &parms) {
        if (callbacks.askParameters)
            return callbacks.askParameters(parms, title);
        TFormParms form(parms, title, QApplication::activeWindow());
        return form.Execute();
    };
    o.askInterval = [&](QDate &from, QDate &to) {
        if (callbacks.askInterval)
            return callbacks.askInterval(from, to);
        QString start = from.toString(QStringLiteral("yyyyMM")), end = to.toString(QStringLiteral("yyyyMM"));
        TFormSetDate form(QApplication::activeWindow());
        const bool ok = form.Execute(start, end);
        from = QDate::fromString(start + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
        to = QDate::fromString(end + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
        return ok;
    };
    std::unique_ptr<TFormProgress> progress;
    o.progress = [&](int total, int position) {
        if (!progress)
            progress = std::make_unique<TFormProgress>(title);
        progress->Progress(total, position);
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DocumentPrintResult r = DocumentPrint(dm).print(kind, recNo, definition, o);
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
    if (!cb.registerTab)
        cb.registerTab = callbacks.registerTab;
    auto *window = new TPrintForm(nullptr, cb);
    window->setObjectName(QStringLiteral("PrintFormDocument%1").arg(kind));
    window->setTitle(r.title);
    window->setMargins(r.page.topMm, r.page.bottomMm, r.page.leftMm, r.page.rightMm);
    window->setOrientation(r.page.landscape ? 1 : 0);
    window->setLoadFile(r.file);
    window->setReadOnly(r.readOnly);
    window->ExecuteOt();
    return window;
}

} // namespace kv::reports
