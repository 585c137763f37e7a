#pragma once
// What one run of a report is given (the choices of the report window or
// of kvreport) and what it gives back.
#include "ReportRecords.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTextDocument;

namespace kv::lang {
class LangHost;
}

namespace kv::reports {

struct ReportRunOptions {
    // The interval; in month style only the months count.
    QDate from, to;
    // -1: the definition's saved choice.
    int sortIndex = -1;
    bool descending = false;
    bool itogOnly = false;
    std::optional<bool> lookTxt, dosCodir;
    // Codes of the ticked organisations; empty: all of them.
    std::optional<QList<int>> organisations;
    // The own organisation whose orders a walk over orders reads, and the
    // one the run's programs see.
    int ownOrganisation = 0;
    // Shows the programs' messages; without one they are dropped.
    kv::lang::LangHost *host = nullptr;
    // Parameter values by NAME that replace the saved ones (kvreport).
    std::map<QString, QString> parameters;
    // Shown the parameters when the definition has some; false cancels
    // the run. Without it the values stand as loaded.
    std::function<bool(std::vector<InfoParm> &)> askParameters;
    // Asked once per walked item; true ends the walk (the caller asks the
    // user). Without it a run is never cancelled.
    std::function<bool()> cancelRequested;
    // Progress of the walk or the output pass, with the status text.
    std::function<void(qint64 done, qint64 total, const QString &status)> progress;
    // Warnings that do not stop the run (a missing totals template, a
    // document file that could not be written).
    std::function<void(const QString &)> warning;
    // Whether the run writes its document to documentFile. The report
    // window shows the document first and writes it afterwards.
    bool saveDocument = true;
    // Called once when the first sheet of a report of several sheets is
    // complete, with the document as far as it is written (unless the
    // result is a workbook): the caller may show it while the rest is
    // written. The document must not be changed or kept.
    std::function<void(const QTextDocument &)> firstSheet;
    // The caption lists of the payroll column types "SN", "SU" and "SV"
    // for this run (each caption followed by ","), which head their
    // columns laid out horizontally. Nothing in the program keeps such
    // lists yet, so a run starts with none.
    std::map<QString, QString> captionLists;
};

struct ReportRunResult {
    enum class Status { Done, Cancelled, Refused, Failed };
    Status status = Status::Done;
    QString message; // why a run was refused or failed
    std::unique_ptr<QTextDocument> document;
    bool textVariant = false;
    QString documentFile; // txt/ot<stem>.rvf
    QString textFile; // txt/ot<stem>.txt for the text variant
    QStringList madeFiles; // files the algorithms created
    // The workbook filled from a spreadsheet totals template (doc/...);
    // the document is then not shown.
    QString spreadsheetFile;
    qint64 selected = 0;
    ReportRunResult();
    ReportRunResult(ReportRunResult &&) noexcept;
    ReportRunResult &operator=(ReportRunResult &&) noexcept;
    ~ReportRunResult();
};

} // namespace kv::reports
