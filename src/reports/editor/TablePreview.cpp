/*
 * Builds the sample sheet behind the table preview. lookOf reads the look settings of the draft
 * into a ReportDefine, and build feeds that look, five made-up columns and two rows into
 * ReportLayout, the layout a run uses, so the preview follows the run's own drawing rules. build
 * clears the document first, so each call replaces the whole preview.
 */
#include "TablePreview.h"

#include "DefinitionDraft.h"
#include "MassotFields.h"
#include "ReportLayout.h"
#include "ReportLook.h"
#include "Value.h"

#include <QDateTime>
#include <QTextDocument>
#include <algorithm>

namespace kv::reports {

using namespace massot;

namespace {

// The style text holds one character per flag, in the order bold, italic, underline, strike-out;
// only '1' sets a flag, and a shorter text leaves the missing flags off, so "10" gives bold only.
FontLook fontOf(const DefinitionDraft &d, const QString &font, const QString &size, const QString &style)
{
    FontLook f;
    f.family = d.text(font);
    f.size = d.fontSize(size);
    const QString s = d.value(style).toString();
    f.bold = s.size() > 0 && s[0] == QLatin1Char('1');
    f.italic = s.size() > 1 && s[1] == QLatin1Char('1');
    f.underline = s.size() > 2 && s[2] == QLatin1Char('1');
    f.strikeOut = s.size() > 3 && s[3] == QLatin1Char('1');
    return f;
}

} // namespace

ReportDefine TablePreview::lookOf(const DefinitionDraft &d)
{
    ReportDefine look;
    look.title = d.text(kNameOt);
    look.numCols = d.flag(kNumCols);
    look.numList = d.flag(kNumList);
    look.datTime = d.flag(kDatTime);
    look.itogCells = d.flag(kItogCells);
    look.body = fontOf(d, kSrift, kSize, kStyle);
    look.heading = fontOf(d, kSriftTit, kSizeTit, kStyleTit);
    look.totals = fontOf(d, kSriftItog, kSizeItog, kStyleItog);
    // The total captions and the rows per sheet are fixed here and not read from the draft.
    look.itogPage = QStringLiteral("Итого на листе");
    look.itogRep = QStringLiteral("Итоги");
    look.orient = int(d.number(kOrient));
    look.strList = 100;
    look.cellPad = int(d.number(kCellPad));
    look.borderW = int(d.number(kBorderW));
    look.borderHS = int(d.number(kBorderHS));
    look.borderVS = int(d.number(kBorderVS));
    look.cellHS = int(d.number(kCellHS));
    look.cellVS = int(d.number(kCellVS));
    look.borderT = int(d.number(kBorderT));
    look.colorML = d.colour(kColorML);
    look.colorMT = d.colour(kColorMT);
    look.colorMF = d.colour(kColorMF);
    look.colorTL = d.colour(kColorTL);
    look.colorTT = d.colour(kColorTT);
    look.colorTF = d.colour(kColorTF);
    look.colorIL = d.colour(kColorIL);
    look.colorIT = d.colour(kColorIT);
    look.colorIF = d.colour(kColorIF);
    look.colorBord = d.colour(kColorBord);
    look.top = int(d.number(kTop));
    look.bottom = int(d.number(kBottom));
    look.left = int(d.number(kLeft));
    look.right = int(d.number(kRight));
    return look;
}

void TablePreview::build(const DefinitionDraft &draft, QTextDocument &doc)
{
    doc.clear();
    const ReportDefine look = lookOf(draft);
    // Three text columns and two numeric ones; only the numeric ones have sumReport 1, so only
    // they are summed.
    std::vector<InfoColumn> fields(5);
    for (int i = 0; i < 5; ++i) {
        InfoColumn &f = fields[size_t(i)];
        f.name = QStringLiteral("Заголовок") + QString::number(i + 1);
        f.type = i < 3 ? QStringLiteral("C") : QStringLiteral("N");
        f.len = 12;
        f.formula = QStringLiteral("1"); // a field without a formula shows nothing
        f.sumReport = i < 3 ? 0 : 1;
    }
    ReportLayout layout(doc, look, fields, 5, 5, false, false);
    layout.setStartTime(QDateTime::currentDateTime());
    layout.startSheet();
    for (int row = 1; row <= 2; ++row) {
        std::vector<kv::lang::Value> values;
        // Text columns show a fixed word; numeric cells hold 100·row·(i−2), so row 1 gives 100 and
        // 200 in columns 4 and 5, and row 2 gives 200 and 400.
        for (int i = 0; i < 5; ++i)
            values.push_back(i < 3 ? kv::lang::Value::text(QStringLiteral("Текст"))
                                   : kv::lang::Value::number(100.0 * row * (i - 2)));
        layout.addRow(values, row);
    }
    layout.finishSheet(true);
}

} // namespace kv::reports
