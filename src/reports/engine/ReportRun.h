#pragma once
// One report run without windows: interval, parameters, compiled
// algorithms, the walk over orders, banks or days, the work table, the
// output pass with its totals and templates, the finished document. The
// report window and kvreport drive it with their choices.
#include "ReportDefinition.h"
#include "ReportRecords.h"
#include "ReportRunOptions.h"

#include <QDateTime>

class QTextDocument;

namespace kv::storage {
class TDMform;
}

namespace kv::reports {

class ReportRun {
public:
    ReportRun(kv::storage::TDMform &dm, const ReportDefinition &definition);

    // The files of a run carry the report number and the workstation.
    static QString stem(int number, int workstation);
    QString lastDocumentFile() const;
    QString textFile() const;
    QString workTableFile() const;
    QString noteFile() const;

    // The sort choices of the definition (kinds "SR", "SUM", "SP").
    QStringList sortChoices() const;
    bool offersDescending() const;
    // Kinds "SR" and "SPI" without output fields give totals only: the
    // window ticks "Выдавать только итоги" and leaves it so.
    bool totalsOnlyForced() const;
    // A routine of the calculation-sheet family ("RAS") whose kind is
    // neither "SR" nor "DOC": the window warns that its report kind is
    // missing.
    bool routineLacksReportKind() const;
    // The text a routine of that family without fields leaves in an empty
    // document: its completion and the statistics of the calculation.
    static QStringList completionText(const QString &caption);
    // The interval the window starts with.
    void defaultInterval(QDate &from, QDate &to) const;
    bool monthStyle() const { return def_.typeDat == 0; }
    bool dateFilter() const { return def_.file != QLatin1String("BANK"); }
    // The label of an interval as the title shows it.
    QString intervalLabel(const QDate &from, const QDate &to) const;
    // Checks the templates; a missing one is reported through warn. False
    // when a missing one stops the run (the document form, the title).
    bool checkTemplates(const std::function<void(const QString &)> &warn) const;

    ReportRunResult run(const ReportRunOptions &options);
    // Writes a run's document to its file (documentFile of the result) in
    // the native format; false with the reason in Russian.
    static bool saveDocument(const QTextDocument &doc, const QString &path, QString *error);
    // Whether the totals template is a workbook (.xlsx or .xls).
    bool spreadsheetOutput() const;
    // The dated workbook of an interval under doc/: the template's name,
    // "_", the start and end as the interval style writes them, ".xlsx".
    QString spreadsheetFile(const QDate &from, const QDate &to) const;
    // A stored template path as a file of the data root.
    QString templateFile(const QString &stored) const;

private:
    QString rootPath(const QString &relative) const;

    kv::storage::TDMform &dm_;
    ReportDefinition def_;
};

} // namespace kv::reports
