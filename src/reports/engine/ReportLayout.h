#pragma once
// Writes the output of a run: sheets with their date/sheet line and title
// lines, the output table with its heading groups and column numbers,
// body rows, group, sheet and report totals, the totals sheet "ИТОГО" and
// the lines of the text variant. Sizes and colours come from the look
// record; the running sums of every field live here.
#include "ReportDefine.h"
#include "ReportRecords.h"
#include "TableData.h"
#include "Value.h"

#include <QDateTime>
#include <QTextCharFormat>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QTextDocument;

namespace kv::reports {

class DocumentBuilder;

struct FieldSums {
    double a = 0, b = 0, sheet = 0, report = 0;
};

class ReportLayout {
public:
    // fields: every field of the run, the output list's recCount first;
    // the first outputCount are columns.
    ReportLayout(QTextDocument &doc, const ReportDefine &look, const std::vector<InfoColumn> &fields, int recCount,
        int outputCount, bool itogOnly, bool textVariant);
    ~ReportLayout();

    // The title lines of a sheet (caption, interval), style 8 centred.
    void setTitleLines(const QStringList &lines) { titleLines_ = lines; }
    void setStartTime(const QDateTime &t) { start_ = t; }
    // Puts the heading template in place of the title lines (on the first
    // sheet only when the look says so).
    void setHeadingTemplate(std::function<void()> put) { headingTemplate_ = std::move(put); }
    // Called once, when the first sheet is finished and another follows.
    void setFirstSheetDone(std::function<void()> done) { firstSheetDone_ = std::move(done); }
    // The caption lists of the payroll column types ("SN", "SU", "SV"),
    // each caption followed by ","; a column of such a type laid out
    // horizontally (FORMAT 1) shows its type's captions under its name.
    void setCaptionLists(std::map<QString, QString> lists) { captionLists_ = std::move(lists); }

    std::vector<FieldSums> &sums() { return sums_; }
    void clearOutputSums();
    int sheetNumber() const { return sheet_; }
    bool anyKeyItog() const { return anyKeyItog_; }

    // The value text of a field, feeding its sums when asked.
    QString cellText(int field, const kv::lang::Value &value, bool feedSums);

    // A new sheet: heading, title lines and, unless it is the totals
    // sheet, a fresh table with its column headings.
    void startSheet(bool columns = true);
    // A body row (row mode, sums fed); starts a new sheet first when the
    // current one is full. "ПОРНОМ"/"NPP" fields show rowNumber.
    void addRow(const std::vector<kv::lang::Value> &values, int rowNumber);
    // The group totals of the key just ended; counts as a row of the sheet.
    void groupTotals(const QString &key);
    // The end of a sheet: sheet totals, and the report totals at the end.
    void finishSheet(bool reportTotals);
    // The totals sheet "ИТОГО": a two-column table of the summed fields.
    void totalsSheet();
    // One line of the text variant.
    void textLine(const std::vector<kv::lang::Value> &values, int rowNumber);

    // Text styles of the document by number (DefineSrift).
    const QTextCharFormat &style(int n) const;
    DocumentBuilder &builder() { return *builder_; }
    // Content was appended around the builder (a template): go on after it.
    void resumeAtEnd();

private:
    bool sheetFull() const;
    void addHeading();
    void totalsRow(const QString &label, int firstSummed, const std::function<bool(const InfoColumn &)> &summed,
        const std::function<double(int)> &sum);
    // Text style, fill and line colour of the heading, body or totals cells.
    struct CellLook {
        int style;
        QColor fill, lines;
    };
    CellLook headingLook() const;
    CellLook bodyLook() const;
    CellLook totalsLook() const;
    // Frame, padding and spacings of a table from the look record.
    void applyTableLook(TableData &t) const;
    CellData &putCell(int row, int column, const QString &text, const CellLook &look, Qt::Alignment align);
    // The heading of a horizontal payroll column: its name over one cell
    // per caption of its type; none when the type has no captions.
    std::shared_ptr<TableData> horizontalHeading(const InfoColumn &f) const;
    Qt::Alignment bodyAlign(const InfoColumn &f) const;
    bool isRowNumberField(int field) const;

    QTextDocument &doc_;
    std::unique_ptr<DocumentBuilder> builder_;
    const ReportDefine &look_;
    const std::vector<InfoColumn> &fields_;
    int recCount_, outputs_;
    bool itogOnly_, textVariant_;
    std::map<int, QTextCharFormat> styles_;
    std::vector<FieldSums> sums_;
    std::vector<int> groupSize_; // per output field: fields in its heading group when it opens one, else 0
    bool anyGroup_ = false, anyKeyItog_ = false;
    int firstSumPage_ = -1, firstSumReport_ = -1;
    int headingRows_ = 1;
    double xWidth_ = 7;
    QStringList titleLines_;
    QDateTime start_;
    std::function<void()> headingTemplate_;
    std::function<void()> firstSheetDone_;
    std::map<QString, QString> captionLists_;
    std::unique_ptr<TableData> table_;
    int sheet_ = 0, rowsOnSheet_ = 0;
};

} // namespace kv::reports
