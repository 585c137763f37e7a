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

QString upperType(const InfoColumn &f)
{
    return f.type.trimmed().toUpper();
}

} // namespace

ReportLayout::ReportLayout(QTextDocument &doc, const ReportDefine &look, const std::vector<InfoColumn> &fields,
    int outputCount, bool itogOnly, bool textVariant)
    : doc_(doc)
    , builder_(std::make_unique<DocumentBuilder>(doc))
    , look_(look)
    , fields_(fields)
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
        if (!f.group.isEmpty() && i > 0 && f.group == fields_[size_t(i - 1)].group && opener >= 0) {
            ++groupSize_[size_t(opener)];
        } else {
            opener = i;
            groupSize_[size_t(i)] = 1;
        }
    }
    headingRows_ = 1 + (anyGroup_ ? 1 : 0) + (look_.numCols ? 1 : 0);
    QFont body;
    if (!look_.body.family.isEmpty())
        body.setFamily(look_.body.family);
    body.setPointSizeF(look_.body.size);
    xWidth_ = QFontMetricsF(body).horizontalAdvance(QLatin1Char('X'));
}

ReportLayout::~ReportLayout() = default;

const QTextCharFormat &ReportLayout::style(int n) const
{
    return styles_.at(n);
}

void ReportLayout::resumeAtEnd()
{
    builder_ = std::make_unique<DocumentBuilder>(doc_);
}

void ReportLayout::clearOutputSums()
{
    for (int i = 0; i < outputs_; ++i)
        sums_[size_t(i)] = FieldSums();
}

bool ReportLayout::isRowNumberField(int field) const
{
    const QString name = fields_[size_t(field)].name.trimmed().toUpper();
    return name == QStringLiteral("ПОРНОМ") || name == QLatin1String("NPP");
}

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

CellData &ReportLayout::putCell(
    int row, int column, const QString &text, int styleNo, const QColor &fill, Qt::Alignment align)
{
    CellData &c = table_->cell(row, column);
    c.text = text;
    c.format = style(styleNo);
    c.background = fill;
    c.align = align;
    return c;
}

void ReportLayout::startSheet(bool columns)
{
    ++sheet_;
    rowsOnSheet_ = 0;
    if (sheet_ > 1) {
        builder_->addPageBreak();
        builder_->addParagraph(QString(), style(0), Qt::AlignHCenter);
    }
    QString dateLine;
    if (look_.datTime)
        dateLine = start_.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    if (look_.numList)
        dateLine += QStringLiteral(" Лист ") + QString::number(sheet_);
    if (!dateLine.isEmpty())
        builder_->addParagraph(dateLine, style(10), Qt::AlignLeft);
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

void ReportLayout::addHeading()
{
    QList<double> widths;
    for (int i = 0; i < outputs_; ++i)
        widths << std::max(1, fields_[size_t(i)].len) * xWidth_;
    table_ = std::make_unique<TableData>(widths);
    table_->border = std::max(look_.borderW, 1);
    table_->borderColor = ReportLook::color(look_.colorBord);
    table_->background = ReportLook::color(look_.colorMF);
    table_->cellPadding = std::max(look_.cellPad, 1);
    table_->cellSpacing = std::max(look_.cellHS, look_.cellVS);
    table_->borderStyle = look_.borderT == 2       ? QTextFrameFormat::BorderStyle_Solid
        : look_.borderT == 1 || look_.borderT == 4 ? QTextFrameFormat::BorderStyle_Inset
                                                   : QTextFrameFormat::BorderStyle_Outset;
    table_->headerRows = headingRows_;
    for (int r = 0; r < headingRows_; ++r)
        table_->addRow();
    const QColor fill = ReportLook::color(look_.colorTF);
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    for (int i = 0; i < outputs_; ++i) {
        const InfoColumn &f = fields_[size_t(i)];
        for (int r = 0; r < headingRows_; ++r)
            putCell(r, i, QString(), 1, fill, centre);
        if (look_.numCols)
            putCell(headingRows_ - 1, i, QString::number(i + 1), 1, fill, centre);
        const QString caption = f.name;
        if (!anyGroup_) {
            putCell(0, i, caption, 1, fill, centre);
            continue;
        }
        if (f.group.isEmpty()) {
            putCell(0, i, caption, 1, fill, centre);
            table_->merge(0, i, 2, 1);
            continue;
        }
        // A group's text stands once over its fields, also over a group
        // of one field: the user named it.
        if (groupSize_[size_t(i)] > 0) {
            putCell(0, i, f.group, 1, fill, centre);
            if (groupSize_[size_t(i)] > 1)
                table_->merge(0, i, 1, groupSize_[size_t(i)]);
        }
        putCell(1, i, caption, 1, fill, centre);
    }
}

bool ReportLayout::sheetFull() const
{
    return (sheet_ == 1 && look_.strFirst > 0 && look_.strFirst < rowsOnSheet_) || look_.strList < rowsOnSheet_;
}

void ReportLayout::addRow(const std::vector<Value> &values, int rowNumber)
{
    if (itogOnly_) {
        for (int i = 0; i < outputs_; ++i)
            cellText(i, values[size_t(i)], true);
        return;
    }
    ++rowsOnSheet_;
    if (sheetFull()) {
        finishSheet(false);
        startSheet();
        rowsOnSheet_ = 1;
    }
    const int row = table_->addRow();
    const QColor fill = ReportLook::color(look_.colorMF);
    for (int i = 0; i < outputs_; ++i) {
        const QString text = cellText(i, values[size_t(i)], true);
        putCell(
            row, i, isRowNumberField(i) ? QString::number(rowNumber) : text, 0, fill, bodyAlign(fields_[size_t(i)]));
    }
}

void ReportLayout::totalsRow(const QString &label, int firstSummed,
    const std::function<bool(const InfoColumn &)> &summed, const std::function<double(int)> &sum)
{
    const int row = table_->addRow();
    const QColor fill = ReportLook::color(look_.colorIF);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    for (int i = 0; i < outputs_; ++i)
        putCell(row, i, QString(), 2, fill, Qt::AlignLeft | Qt::AlignVCenter);
    const auto sumText = [&](int i) {
        return ReportValueText::format(
            fields_[size_t(i)], Value::number(sum(i)), ReportValueText::Mode::Formatted, false);
    };
    const int span = firstSummed < 0 ? outputs_ : firstSummed;
    if (span > 1)
        table_->merge(row, 0, 1, span);
    QString first = label;
    if (span == 0)
        first += QLatin1Char(' ') + sumText(0);
    putCell(row, 0, first, 2, fill, Qt::AlignLeft | Qt::AlignVCenter);
    for (int i = std::max(span, 1); i < outputs_; ++i)
        if (summed(fields_[size_t(i)]))
            putCell(row, i, sumText(i), 2, fill, right);
}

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
    if (!reportTotals && sheet_ == 1 && firstSheetDone_)
        std::exchange(firstSheetDone_, nullptr)();
}

void ReportLayout::totalsSheet()
{
    std::vector<int> summed;
    for (int i = 0; i < int(fields_.size()); ++i)
        if (fields_[size_t(i)].sum == 1)
            summed.push_back(i);
    if (summed.empty()) {
        builder_->addParagraph(QString(), style(0), Qt::AlignHCenter);
        return;
    }
    if (look_.itogSep && !itogOnly_) {
        startSheet(false);
    } else {
        builder_->addParagraph(QString(), style(0), Qt::AlignLeft);
        builder_->addParagraph(QStringLiteral("ИТОГО"), style(8), Qt::AlignLeft);
    }
    TableData t({40 * xWidth_, 25 * xWidth_});
    t.border = std::max(look_.borderW, 1);
    t.borderColor = ReportLook::color(look_.colorBord);
    t.background = ReportLook::color(look_.colorMF);
    t.cellPadding = std::max(look_.cellPad, 1);
    for (const int i : summed) {
        const InfoColumn &f = fields_[size_t(i)];
        const int row = t.addRow();
        CellData &l = t.cell(row, 0);
        l.text = (f.group.isEmpty() ? QString() : f.group + QLatin1Char('.')) + f.name;
        l.format = style(0);
        CellData &r = t.cell(row, 1);
        const double a = sums_[size_t(i)].a;
        r.text = f.dec != 0 ? FormatGrouped(15, 2, QLatin1Char('.'), true, a).trimmed() : QString::number(a, 'f', 0);
        r.format = style(0);
        r.align = Qt::AlignRight;
    }
    builder_->addTable(t);
    builder_->addParagraph(QString(), style(0), Qt::AlignHCenter);
}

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
