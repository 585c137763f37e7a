/*
 * Lays out a run's output in a QTextDocument through a DocumentBuilder. startSheet opens a sheet
 * and its table, addRow adds body rows and feeds the running sums, and groupTotals and finishSheet
 * close groups and sheets with totals rows. totalsSheet writes the summary of the summed fields.
 * The current sheet's table lives in table_ until finishSheet hands it to the builder, so body and
 * totals rows may only be added between startSheet and finishSheet. FieldSums keeps four sums per
 * field: a for the whole run, b for the current key group, and sheet and report for the totals
 * rows.
 */
#include "ReportLayout.h"
#include "DocumentBuilder.h"
#include "ReportLook.h"
#include "ReportValueText.h"

#include "NumberFormat.h"

#include <QFontMetricsF>
#include <QTextDocument>
#include <utility>

namespace kv::reports {

using namespace kv::common;

using kv::lang::Value;

namespace {

// Type letters are compared after trimming and upper-casing, so " n" counts as "N".
QString upperType(const InfoColumn &f)
{
    return f.type.trimmed().toUpper();
}

} // namespace

// Scans the output fields once to learn whether any field has a group or a key total, which fields
// first ask for sheet and report totals, and how large each heading group is. Then it fixes the
// number of heading rows. It also measures the width of "X" in the body font, which turns a
// field's len (in characters) into a column width.
ReportLayout::ReportLayout(QTextDocument &doc, const ReportDefine &look, const std::vector<InfoColumn> &fields,
    int recCount, int outputCount, bool itogOnly, bool textVariant)
    : doc_(doc)
    , builder_(std::make_unique<DocumentBuilder>(doc))
    , look_(look)
    , fields_(fields)
    , recCount_(recCount)
    , outputs_(outputCount)
    , itogOnly_(itogOnly)
    , textVariant_(textVariant)
    , styles_(ReportLook::DefineSrift(look))
    , sums_(fields.size())
{
    groupSize_.assign(size_t(outputs_), 0);
    int opener = -1;
    for (int i = 0; i < outputs_; ++i) {
        const InfoColumn &f = fields_[size_t(i)];
        if (!f.group.isEmpty())
            anyGroup_ = true;
        if (f.keyItog == 1)
            anyKeyItog_ = true;
        if (f.sumPage == 1 && firstSumPage_ < 0)
            firstSumPage_ = i;
        if (f.sumReport == 1 && firstSumReport_ < 0)
            firstSumReport_ = i;
        // Consecutive fields with the same non-empty group text join the group opened by the first
        // of them. Any other field opens a group of its own. For example, groups A, A, none, B
        // give groupSize_ 2, 0, 1, 1.
        if (!f.group.isEmpty() && i > 0 && f.group == fields_[size_t(i - 1)].group && opener >= 0) {
            ++groupSize_[size_t(opener)];
        } else {
            opener = i;
            groupSize_[size_t(i)] = 1;
        }
    }
    // There is one caption row, plus a group row when any field has a group, plus a number row
    // when the look numbers the columns. With both, the heading has 3 rows.
    headingRows_ = 1 + (anyGroup_ ? 1 : 0) + (look_.numCols ? 1 : 0);
    QFont body;
    if (!look_.body.family.isEmpty())
        body.setFamily(look_.body.family);
    body.setPointSizeF(look_.body.size);
    // For example, a field of len 10 at an X width of 7 gets a column 70 wide. A look without a
    // font family keeps the default family and only sets the size.
    xWidth_ = QFontMetricsF(body).horizontalAdvance(QLatin1Char('X'));
}

ReportLayout::~ReportLayout() = default;

const QTextCharFormat &ReportLayout::style(int n) const
{
    // at() throws std::out_of_range for a style number that DefineSrift did not make.
    return styles_.at(n);
}

void ReportLayout::resumeAtEnd()
{
    // A fresh builder on the same document goes on after whatever putTemplate appended, so the
    // next output follows the template.
    builder_ = std::make_unique<DocumentBuilder>(doc_);
}

void ReportLayout::clearOutputSums()
{
    // Only the output fields are cleared. The sums of the fields past them were fed during the
    // walk and are still read when templates and the workbook are filled.
    for (int i = 0; i < outputs_; ++i)
        sums_[size_t(i)] = FieldSums();
}

bool ReportLayout::isRowNumberField(int field) const
{
    // Names are compared trimmed and upper-cased. Such a field shows the row number instead of its
    // value.
    const QString name = fields_[size_t(field)].name.trimmed().toUpper();
    return name == QStringLiteral("ПОРНОМ") || name == QLatin1String("NPP");
}

// A numeric value feeds the sums by the field's flags: sum feeds a and b, sumPage feeds the sheet
// sum, and sumReport feeds the report sum. One value may feed all four. A field without a formula
// shows an empty cell, yet its numeric value is still summed.
QString ReportLayout::cellText(int field, const Value &value, bool feedSums)
{
    const InfoColumn &f = fields_[size_t(field)];
    if (feedSums && value.isNumeric()) {
        FieldSums &s = sums_[size_t(field)];
        const double v = value.numberValue();
        if (f.sum == 1) {
            s.a += v;
            s.b += v;
        }
        if (f.sumPage == 1)
            s.sheet += v;
        if (f.sumReport == 1)
            s.report += v;
    }
    if (f.formula.trimmed().isEmpty())
        return QString();
    return ReportValueText::format(f, value, ReportValueText::Mode::Formatted, textVariant_);
}

// A negative align picks by type: N to the right, L centred, anything else to the left. Otherwise
// 0, 1 and other values mean left, centre and right. valign 1 is centre, 2 is bottom, anything
// else is top.
Qt::Alignment ReportLayout::bodyAlign(const InfoColumn &f) const
{
    Qt::Alignment h;
    if (f.align < 0) {
        const QString t = upperType(f);
        h = t == QLatin1String("N") ? Qt::AlignRight : t == QLatin1String("L") ? Qt::AlignHCenter : Qt::AlignLeft;
    } else {
        h = f.align == 0 ? Qt::AlignLeft : f.align == 1 ? Qt::AlignHCenter : Qt::AlignRight;
    }
    const Qt::Alignment v = f.valign == 1 ? Qt::AlignVCenter : f.valign == 2 ? Qt::AlignBottom : Qt::AlignTop;
    return h | v;
}

// Writes the text, style, fill, line colour and alignment of one cell of the current table. table_
// must exist, that is between addHeading and finishSheet.
CellData &ReportLayout::putCell(int row, int column, const QString &text, const CellLook &look, Qt::Alignment align)
{
    CellData &c = table_->cell(row, column);
    c.text = text;
    c.format = style(look.style);
    c.background = look.fill;
    c.borderColor = look.lines;
    c.align = align;
    return c;
}

// Headings use style 1, body cells style 0 and totals style 2, each with its own fill and line
// colour from the look record.
ReportLayout::CellLook ReportLayout::headingLook() const
{
    return {1, ReportLook::color(look_.colorTF), ReportLook::color(look_.colorTL)};
}

ReportLayout::CellLook ReportLayout::bodyLook() const
{
    return {0, ReportLook::color(look_.colorMF), ReportLook::color(look_.colorML)};
}

ReportLayout::CellLook ReportLayout::totalsLook() const
{
    return {2, ReportLook::color(look_.colorIF), ReportLook::color(look_.colorIL)};
}

// Border and padding are at least 1, and frame padding at least 0. The cell spacing is the larger
// of the horizontal and vertical spacings. Border type 2 is solid, 1 and 4 are inset, and any
// other value is outset.
void ReportLayout::applyTableLook(TableData &t) const
{
    t.border = std::max(look_.borderW, 1);
    t.borderColor = ReportLook::color(look_.colorBord);
    t.background = ReportLook::color(look_.colorMF);
    t.cellPadding = std::max(look_.cellPad, 1);
    t.cellSpacing = std::max(look_.cellHS, look_.cellVS);
    t.framePaddingH = std::max(look_.borderHS, 0);
    t.framePaddingV = std::max(look_.borderVS, 0);
    t.borderStyle = look_.borderT == 2             ? QTextFrameFormat::BorderStyle_Solid
        : look_.borderT == 1 || look_.borderT == 4 ? QTextFrameFormat::BorderStyle_Inset
                                                   : QTextFrameFormat::BorderStyle_Outset;
}

// Counts the sheet and restarts its row count before anything else, so sheetFull and the "Лист"
// number refer to the new sheet.
void ReportLayout::startSheet(bool columns)
{
    ++sheet_;
    rowsOnSheet_ = 0;
    // Every sheet after the first starts on a new page, with an empty paragraph first.
    if (sheet_ > 1) {
        builder_->addPageBreak();
        builder_->addParagraph(QString(), style(0), Qt::AlignHCenter);
    }
    // The line holds the run's start time, "Лист n", or both. For example, with only numbering it
    // is " Лист 2". An empty line is not written.
    QString dateLine;
    if (look_.datTime)
        dateLine = start_.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    if (look_.numList)
        dateLine += QStringLiteral(" Лист ") + QString::number(sheet_);
    if (!dateLine.isEmpty())
        builder_->addParagraph(dateLine, style(10), Qt::AlignLeft);
    // A heading template replaces the title lines. With headFirst set it appears on the first
    // sheet only, while the title lines would appear on every sheet.
    if (headingTemplate_) {
        if (sheet_ == 1 || !look_.headFirst)
            headingTemplate_();
    } else {
        for (const QString &line : titleLines_)
            builder_->addParagraph(line, style(8), Qt::AlignHCenter);
    }
    if (columns)
        addHeading();
}

// Builds a new table for the sheet, with one column per output field and its width from len in X
// widths. The heading rows are filled first with empty styled cells, so that merged and unused
// cells still carry the heading look.
void ReportLayout::addHeading()
{
    QList<double> widths;
    for (int i = 0; i < outputs_; ++i)
        widths << std::max(1, fields_[size_t(i)].len) * xWidth_;
    table_ = std::make_unique<TableData>(widths);
    applyTableLook(*table_);
    table_->headerRows = headingRows_;
    for (int r = 0; r < headingRows_; ++r)
        table_->addRow();
    const CellLook heading = headingLook();
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    for (int i = 0; i < outputs_; ++i) {
        const InfoColumn &f = fields_[size_t(i)];
        for (int r = 0; r < headingRows_; ++r)
            putCell(r, i, QString(), heading, centre);
        // Columns of the sum list are headed by nothing: their names are
        // the placeholders of the templates.
        const bool headed = i < recCount_;
        if (look_.numCols && headed)
            putCell(headingRows_ - 1, i, QString::number(i + 1), heading, centre);
        // A horizontal payroll column gets its nested heading table in place of its caption.
        auto horizontal = headed ? horizontalHeading(f) : nullptr;
        const QString caption = headed && !horizontal ? f.name : QString();
        // With any group present, a grouped field's caption goes in row 1 under its group text. An
        // ungrouped field's caption goes in row 0.
        const int captionRow = anyGroup_ && !f.group.isEmpty() ? 1 : 0;
        if (horizontal)
            table_->cell(captionRow, i).inner = std::move(horizontal);
        if (!anyGroup_) {
            putCell(0, i, caption, heading, centre);
            continue;
        }
        // An ungrouped field in a grouped heading has its caption span the group row and the
        // caption row.
        if (f.group.isEmpty()) {
            putCell(0, i, caption, heading, centre);
            table_->merge(0, i, 2, 1);
            continue;
        }
        // A group's text stands once over its fields, also over a group
        // of one field: the user named it.
        if (groupSize_[size_t(i)] > 0) {
            putCell(0, i, f.group, heading, centre);
            if (groupSize_[size_t(i)] > 1)
                table_->merge(0, i, 1, groupSize_[size_t(i)]);
        }
        // Fields that do not open a group leave row 0 to the opener's merged cell, which already
        // spans them.
        putCell(1, i, caption, heading, centre);
    }
}

// Only a field with FORMAT 1 and type SN, SU or SV, whose type has a caption list, gets a nested
// table. Row 0 holds the field name merged over all columns, and row 1 holds one caption per
// column. White outer lines with black cell lines set it off inside the heading cell.
std::shared_ptr<TableData> ReportLayout::horizontalHeading(const InfoColumn &f) const
{
    const QString type = upperType(f);
    if (f.format != 1 || (type != QLatin1String("SN") && type != QLatin1String("SU") && type != QLatin1String("SV")))
        return nullptr;
    const auto list = captionLists_.find(type);
    if (list == captionLists_.end())
        return nullptr;
    // Each caption ends with ","; what follows the last comma is no caption.
    QStringList captions = list->second.split(QLatin1Char(','));
    captions.removeLast();
    if (captions.isEmpty())
        return nullptr;
    // For example, a list "A,B,C," gives three captions. A field of len 12 at an X width of 7 then
    // has captions 28 wide each.
    const int n = int(captions.size());
    const double width = std::max(1, f.len) * xWidth_ / n;
    auto t = std::make_shared<TableData>(QList<double>(n, width));
    t->border = 1;
    t->borderColor = Qt::white;
    t->borderStyle = QTextFrameFormat::BorderStyle_Solid;
    t->cellPadding = std::max(look_.cellPad, 1);
    CellLook look = headingLook();
    look.lines = Qt::black;
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    t->addRow();
    t->addRow();
    for (int c = 0; c < n; ++c) {
        for (int r = 0; r < 2; ++r) {
            CellData &cell = t->cell(r, c);
            cell.format = style(look.style);
            cell.background = look.fill;
            cell.borderColor = look.lines;
            cell.align = centre;
        }
        t->cell(1, c).text = captions[c].trimmed();
    }
    t->cell(0, 0).text = f.name;
    t->merge(0, 0, 1, n);
    return t;
}

// The first sheet is full once its rows pass strFirst (when strFirst is positive). Any sheet is
// full once its rows pass strList. For example, with strList 50 the 51st row of a sheet opens the
// next sheet.
bool ReportLayout::sheetFull() const
{
    return (sheet_ == 1 && look_.strFirst > 0 && look_.strFirst < rowsOnSheet_) || look_.strList < rowsOnSheet_;
}

void ReportLayout::addRow(const std::vector<Value> &values, int rowNumber)
{
    // A totals-only run writes no rows and opens no table. The values only feed the sums.
    if (itogOnly_) {
        for (int i = 0; i < outputs_; ++i)
            cellText(i, values[size_t(i)], true);
        return;
    }
    ++rowsOnSheet_;
    // The row that overflows is counted again as row 1 of the next sheet, after the old sheet got
    // its sheet totals.
    if (sheetFull()) {
        finishSheet(false);
        startSheet();
        rowsOnSheet_ = 1;
    }
    const int row = table_->addRow();
    const CellLook body = bodyLook();
    for (int i = 0; i < outputs_; ++i) {
        const QString text = cellText(i, values[size_t(i)], true);
        putCell(row, i, isRowNumberField(i) ? QString::number(rowNumber) : text, body, bodyAlign(fields_[size_t(i)]));
    }
}

// Adds one totals row. The label cell spans the columns before the first summed one, and each
// later column that summed() accepts shows its sum on the right. sum(i) supplies the figure, so
// one routine serves the group, sheet and report totals.
void ReportLayout::totalsRow(const QString &label, int firstSummed,
    const std::function<bool(const InfoColumn &)> &summed, const std::function<double(int)> &sum)
{
    const int row = table_->addRow();
    const CellLook totals = totalsLook();
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    for (int i = 0; i < outputs_; ++i)
        putCell(row, i, QString(), totals, Qt::AlignLeft | Qt::AlignVCenter);
    const auto sumText = [&](int i) {
        return ReportValueText::format(
            fields_[size_t(i)], Value::number(sum(i)), ReportValueText::Mode::Formatted, false);
    };
    // For example, with 5 outputs and firstSummed 2, columns 0–1 hold the label and columns 2–4
    // may show sums. A firstSummed of -1 lets the label span every column. A firstSummed of 0
    // leaves no span, so the label and column 0's sum share cell 0.
    const int span = firstSummed < 0 ? outputs_ : firstSummed;
    if (span > 1)
        table_->merge(row, 0, 1, span);
    QString first = label;
    if (span == 0)
        first += QLatin1Char(' ') + sumText(0);
    putCell(row, 0, first, totals, Qt::AlignLeft | Qt::AlignVCenter);
    for (int i = std::max(span, 1); i < outputs_; ++i)
        if (summed(fields_[size_t(i)]))
            putCell(row, i, sumText(i), totals, right);
}

// Writes the totals of the key group just ended. The label names the key-total fields joined by
// "+", for example Итого по A+B="12". The row shows the group sums b of the fields marked for
// report totals, then b starts over for the next group. The row counts towards sheetFull. A
// totals-only run, or one with no open table, writes nothing.
void ReportLayout::groupTotals(const QString &key)
{
    if (itogOnly_ || !table_)
        return;
    QStringList names;
    for (int i = 0; i < outputs_; ++i)
        if (fields_[size_t(i)].keyItog == 1)
            names << fields_[size_t(i)].name;
    const QString label = QStringLiteral("Итого по ") + names.join(QLatin1Char('+')) + QStringLiteral("=\"")
        + key.trimmed() + QLatin1Char('"');
    totalsRow(
        label, firstSumReport_, [](const InfoColumn &f) { return f.sumReport == 1; },
        [this](int i) { return sums_[size_t(i)].b; });
    for (FieldSums &s : sums_)
        s.b = 0;
    ++rowsOnSheet_;
}

// Adds the sheet totals when any field asks for them and restarts those sums. The report totals
// come last, at the end of the run. The table then goes into the document and table_ is cleared,
// so the next startSheet builds a fresh one.
void ReportLayout::finishSheet(bool reportTotals)
{
    if (itogOnly_ || !table_)
        return;
    if (firstSumPage_ >= 0) {
        totalsRow(
            look_.itogPage, firstSumPage_, [](const InfoColumn &f) { return f.sumPage == 1; },
            [this](int i) { return sums_[size_t(i)].sheet; });
        for (FieldSums &s : sums_)
            s.sheet = 0;
    }
    if (reportTotals && firstSumReport_ >= 0)
        totalsRow(
            look_.itogRep, firstSumReport_, [](const InfoColumn &f) { return f.sumReport == 1; },
            [this](int i) { return sums_[size_t(i)].report; });
    builder_->addTable(*table_);
    table_.reset();
    // A first sheet finished without report totals means another sheet follows. std::exchange runs
    // the callback once and clears it, so it cannot fire again.
    if (!reportTotals && sheet_ == 1 && firstSheetDone_)
        std::exchange(firstSheetDone_, nullptr)();
}

// Writes the summary of every field with sum 1, output or not, from its whole-run sum a. It uses
// its own two-column table and not table_.
void ReportLayout::totalsSheet()
{
    std::vector<int> summed;
    for (int i = 0; i < int(fields_.size()); ++i)
        if (fields_[size_t(i)].sum == 1)
            summed.push_back(i);
    // With no summed field, only an empty paragraph is added.
    if (summed.empty()) {
        builder_->addParagraph(QString(), style(0), Qt::AlignHCenter);
        return;
    }
    // With itogSep the summary gets a sheet of its own with no column heading. Otherwise it
    // follows after a blank line under the word ИТОГО.
    if (look_.itogSep && !itogOnly_) {
        startSheet(false);
    } else {
        builder_->addParagraph(QString(), style(0), Qt::AlignLeft);
        builder_->addParagraph(QStringLiteral("ИТОГО"), style(8), Qt::AlignLeft);
    }
    TableData t({40 * xWidth_, 25 * xWidth_});
    applyTableLook(t);
    const QColor lines = bodyLook().lines;
    for (const int i : summed) {
        const InfoColumn &f = fields_[size_t(i)];
        const int row = t.addRow();
        CellData &l = t.cell(row, 0);
        // The label is "group.name", or just the name for an ungrouped field.
        l.text = (f.group.isEmpty() ? QString() : f.group + QLatin1Char('.')) + f.name;
        l.format = style(0);
        l.borderColor = lines;
        CellData &r = t.cell(row, 1);
        const double a = sums_[size_t(i)].a;
        // Fields with decimals go through FormatGrouped. Others show the sum as a whole number,
        // rounded by QString::number.
        r.text = f.dec != 0 ? FormatGrouped(15, 2, QLatin1Char('.'), true, a).trimmed() : QString::number(a, 'f', 0);
        r.format = style(0);
        r.borderColor = lines;
        r.align = Qt::AlignRight;
    }
    builder_->addTable(t);
    builder_->addParagraph(QString(), style(0), Qt::AlignHCenter);
}

// A text-variant line is the cell texts of the outputs run together with no separator, in a
// monospaced font. The sums are still fed.
void ReportLayout::textLine(const std::vector<Value> &values, int rowNumber)
{
    QString line;
    for (int i = 0; i < outputs_; ++i) {
        const QString text = cellText(i, values[size_t(i)], true);
        line += isRowNumberField(i) ? QString::number(rowNumber) : text;
    }
    QTextCharFormat mono = style(0);
    mono.setFontFamilies({QStringLiteral("Courier New"), QStringLiteral("monospace")});
    builder_->addParagraph(line, mono, Qt::AlignLeft);
}

} // namespace kv::reports
