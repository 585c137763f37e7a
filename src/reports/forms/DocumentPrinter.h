#pragma once
// "Печать" of a document with windows: the print path with the interval
// and parameter windows and the progress window, the result in the
// document window with the form's margins, orientation and read-only
// flag, or the message when nothing was printed. The order editor, the
// cards, the journal and the forms chooser all come here through the main
// window's print-by-kind.
#include "DocKind.h"
#include "PrintFormCallbacks.h"
#include "ReportRecords.h"

#include <QDate>
#include <cstdint>
#include <functional>
#include <vector>

namespace kv::lang {
class WorkstationSession;
}

namespace kv::reports {

class TPrintForm;

struct DocumentPrinterCallbacks {
    // The document window's tab; also given to the window itself.
    std::function<void(QWidget *window)> registerTab;
    PrintFormCallbacks printForm;
    // Default: the error balloon.
    std::function<void(const QString &message)> showError;
    // Default: TFormSetDate with the two months.
    std::function<bool(QDate &from, QDate &to)> askInterval;
    // Default: TFormParms.
    std::function<bool(std::vector<InfoParm> &parms, const QString &title)> askParameters;
};

class DocumentPrinter {
public:
    // Prints record recNo of a kind with the form
    // at definition (0: the one found by the kind's key). The document
    // window, or null when nothing was printed. The print runs in a context
    // of the session (its data module, host and own organisation).
    static TPrintForm *Print(const kv::lang::WorkstationSession &session, kv::storage::DocKind kind, uint32_t recNo,
        uint32_t definition, const DocumentPrinterCallbacks &callbacks);
};

} // namespace kv::reports
