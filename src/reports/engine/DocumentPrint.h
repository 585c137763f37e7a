#pragma once
// Printing documents through a printable form, without windows: the form
// found by the kind's system key (or given), its interval and parameters,
// BEFOR once, then per document (and per month with MONTH) FORMULA and the
// fields filled into a copy of the template, copies placed on sheets. The
// windows show the result in the document window; kvreport writes it.
#include "PageSetup.h"
#include "ReportDefine.h"
#include "ReportRecords.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QTextDocument;

namespace kv::storage {
class TDMform;
}
namespace kv::lang {
class LangHost;
}

namespace kv::reports {

struct DocumentPrintOptions {
    // The own organisation the forms' programs see (SELFNAME and the like).
    int ownOrganisation = 0;
    // Shows the programs' messages; without one they are dropped.
    kv::lang::LangHost *host = nullptr;
    // The interval window of a form that asks for one (months; the days
    // are ignored); false cancels the print.
    std::function<bool(QDate &from, QDate &to)> askInterval;
    // The parameter window; false cancels the print.
    std::function<bool(std::vector<InfoParm> &)> askParameters;
    // Progress of a form with many fields: total steps, the step from 0.
    std::function<void(int total, int position)> progress;
};

struct DocumentPrintResult {
    enum class Status { Done, Cancelled, Refused, Failed };
    Status status = Status::Done;
    QString message; // why nothing was printed
    std::unique_ptr<QTextDocument> document;
    QString title; // NAMEOT: the document window's caption
    QString file; // TXT/Temp<workstation>.rvf
    PageSetup page; // the definition's margins and orientation
    bool readOnly = false;
    int copies = 0;
    DocumentPrintResult();
    DocumentPrintResult(DocumentPrintResult &&) noexcept;
    DocumentPrintResult &operator=(DocumentPrintResult &&) noexcept;
    ~DocumentPrintResult();
};

class DocumentPrint {
public:
    explicit DocumentPrint(kv::storage::TDMform &dm);

    // Prints records of a kind ("PP", "ORG", "BANK", "KBK") with the form
    // at record `definition` of MASSOT, or with 0 the form found by the
    // kind's key. Several records give several copies in one document.
    DocumentPrintResult print(const QString &kind, const std::vector<uint32_t> &records, uint32_t definition = 0,
        const DocumentPrintOptions &options = {});
    DocumentPrintResult print(
        const QString &kind, uint32_t record, uint32_t definition = 0, const DocumentPrintOptions &options = {})
    {
        return print(kind, std::vector<uint32_t> {record}, definition, options);
    }

    // The form's margins and orientation as a page.
    static PageSetup pageOf(const ReportDefine &look);

private:
    kv::storage::TDMform &dm_;
};

} // namespace kv::reports
