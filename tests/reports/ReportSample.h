/*
 * Builds a sample report in a QTextDocument through DocumentBuilder: a bold 14-point centred
 * title, a centred period line, then one five-column table with a two-row heading, one body row
 * per requested row and a totals row. The table is filled cell by cell in TableData, and the whole
 * table is handed to the builder only at the end.
 */
#pragma once
// A document shaped like a report: title, period, a table with a merged
// two-row heading, body rows and a coloured totals row.
#include "DocumentBuilder.h"
#include <QTextDocument>

namespace kvtest {

inline void fillReportDocument(QTextDocument &doc, int rows)
{
    using namespace kv::reports;
    DocumentBuilder b(doc);
    QTextCharFormat title;
    title.setFontFamilies(QStringList {QStringLiteral("Arial")});
    title.setFontPointSize(14);
    title.setFontWeight(QFont::Bold);
    b.addParagraph(QStringLiteral("Реестр платежных поручений"), title, Qt::AlignHCenter);
    b.addParagraph(QStringLiteral("за период с 01.03.2024 по 31.03.2024"), QTextCharFormat(), Qt::AlignHCenter);
    // Five widths give the table five columns; every column index below stays within 0..4.
    TableData t({40, 95, 220, 90, 200});
    // Row h0 groups columns 0–1 and 2–4 with merges of one row by two and three columns; row h1
    // names each column.
    const int h0 = t.addRow(), h1 = t.addRow();
    const char16_t *heads[] = {u"№", u"Дата", u"Получатель", u"Сумма", u"Назначение платежа"};
    t.cell(h0, 0).text = QStringLiteral("Документ");
    t.merge(h0, 0, 1, 2);
    t.cell(h0, 2).text = QStringLiteral("Платеж");
    t.merge(h0, 2, 1, 3);
    for (int c = 0; c < 5; ++c) {
        t.cell(h1, c).text = QString::fromUtf16(heads[c]);
        // Grey and centring go on every heading cell, including cells covered by a merge.
        t.cell(h0, c).background = t.cell(h1, c).background = QColor(225, 225, 225);
        t.cell(h0, c).align = t.cell(h1, c).align = Qt::AlignHCenter;
    }
    double sum = 0;
    for (int i = 0; i < rows; ++i) {
        const int r = t.addRow();
        // Amounts grow by 312.4 per row: row 0 is 1500.00 and row 2 is 2124.80. The sum feeds the
        // totals row.
        const double value = 1500 + i * 312.4;
        sum += value;
        t.cell(r, 0).text = QString::number(i + 1);
        // The day wraps after 28 and is zero-padded, so i = 30 gives "03.03.2024".
        t.cell(r, 1).text = QStringLiteral("%1.03.2024").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        t.cell(r, 2).text = QStringLiteral("ООО \"Поставщик %1\"").arg(i + 1);
        t.cell(r, 3).text = QString::number(value, 'f', 2);
        t.cell(r, 3).align = Qt::AlignRight;
        t.cell(r, 4).text = QStringLiteral("Оплата по счету № %1, НДС не облагается").arg(100 + i);
    }
    const int total = t.addRow();
    t.cell(total, 0).text = QStringLiteral("Итого по ведомости");
    // The label spans columns 0–2, so the total lands in the amount column 3.
    t.merge(total, 0, 1, 3);
    t.cell(total, 3).text = QString::number(sum, 'f', 2);
    t.cell(total, 3).align = Qt::AlignRight;
    for (int c = 0; c < 5; ++c)
        t.cell(total, c).background = QColor(255, 250, 205);
    b.addTable(t);
}

} // namespace kvtest
