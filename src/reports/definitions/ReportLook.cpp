/*
 * Builds a ReportDefine look record from the current record of a MASSOT handle, then turns that
 * record into the output document's character formats, text colours and page margins. SetReport
 * reads optional fields through the flag and num lambdas, so a table without a field yields false
 * or 0 instead of reading an absent field. It fills caption defaults for the two totals texts and
 * ends with applyColourDefaults. DefineSrift, color and DefMargin only consume a record already
 * built, so SetReport comes first.
 */
#include "ReportLook.h"
#include "MassotFields.h"

#include "Table.h"

#include <algorithm>

namespace kv::reports {

namespace {

constexpr int64_t kSilver = 0xC0C0C0, kBlack = 0, kWhite = 0xFFFFFF;

// Reads one font group made of a family, a size and a style field. A size of 0 becomes 8 points.
// The style text is a row of flags by position: bold, italic, underline, strike-out, each on only
// for a '1'. For example "1010" gives bold and underline, and a text shorter than four characters
// leaves the missing flags off.
FontLook fontLook(const kv::dbf::Table &t, const QString &font, const QString &size, const QString &style)
{
    FontLook f;
    f.family = t.text(font).trimmed();
    f.size = int(t.integer(size));
    if (f.size == 0)
        f.size = 8;
    const QString s = t.text(style);
    f.bold = s.size() > 0 && s[0] == QLatin1Char('1');
    f.italic = s.size() > 1 && s[1] == QLatin1Char('1');
    f.underline = s.size() > 2 && s[2] == QLatin1Char('1');
    f.strikeOut = s.size() > 3 && s[3] == QLatin1Char('1');
    return f;
}

QTextCharFormat charFormat(const FontLook &f, const QColor &color)
{
    QTextCharFormat fmt;
    // An empty family leaves the family unset, so the document's default family applies.
    if (!f.family.isEmpty())
        fmt.setFontFamilies({f.family});
    fmt.setFontPointSize(f.size);
    fmt.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    fmt.setFontItalic(f.italic);
    fmt.setFontUnderline(f.underline);
    fmt.setFontStrikeOut(f.strikeOut);
    fmt.setForeground(color);
    return fmt;
}

QTextCharFormat arial(int size, bool bold, bool underline)
{
    QTextCharFormat fmt;
    fmt.setFontFamilies({QStringLiteral("Arial")});
    fmt.setFontPointSize(size);
    fmt.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    fmt.setFontUnderline(underline);
    fmt.setForeground(QColor(Qt::black));
    return fmt;
}

} // namespace

ReportDefine ReportLook::SetReport(const kv::dbf::Table &t)
{
    using namespace massot;
    ReportDefine d;
    const auto flag = [&t](const QString &name) { return t.fieldIndex(name) >= 0 && t.logical(name); };
    const auto num = [&t](const QString &name) { return t.fieldIndex(name) >= 0 ? t.integer(name) : 0; };
    d.title = t.text(kNameOt).trimmed();
    d.numCols = flag(kNumCols);
    d.numList = flag(kNumList);
    d.datTime = flag(kDatTime);
    // MONTH counts only when the field exists and is of logical type; a field of another type
    // under that name gives false.
    d.month = t.fieldIndex(kMonth) >= 0 && t.fieldType(kMonth) == 'L' && flag(kMonth);
    d.itogList = flag(kItogList);
    d.itogForm = flag(kItogForm);
    d.itogCells = flag(kItogCells);
    d.autoList = flag(kAutoList);
    d.lookTxt = flag(kLookTxt);
    d.dosCodir = flag(kDosCodir);
    d.headFirst = flag(kHeadFirst);
    d.footLast = flag(kFootLast);
    d.itogSep = flag(kItogSep);
    d.body = fontLook(t, kSrift, kSize, kStyle);
    d.heading = fontLook(t, kSriftTit, kSizeTit, kStyleTit);
    d.totals = fontLook(t, kSriftItog, kSizeItog, kStyleItog);
    d.dopSort = t.text(kDopSort).trimmed();
    d.itogPage = t.text(kItogPage).trimmed();
    if (d.itogPage.isEmpty())
        d.itogPage = QStringLiteral("Итого на листе");
    d.itogRep = t.text(kItogRep).trimmed();
    if (d.itogRep.isEmpty())
        d.itogRep = QStringLiteral("Итого по ведомости");
    d.nameTxt = t.text(kNameTxt).trimmed();
    d.orient = int(num(kOrient));
    d.sort = int(num(kSort));
    // Clamped to at least 1, so a missing or zero field gives 1.
    d.strList = std::max<int>(1, int(num(kStrList)));
    d.strFirst = int(num(kStrFirst));
    d.cellPad = int(num(kCellPad));
    d.borderW = int(num(kBorderW));
    d.borderHS = int(num(kBorderHS));
    d.borderVS = int(num(kBorderVS));
    d.cellHS = int(num(kCellHS));
    d.cellVS = int(num(kCellVS));
    d.borderT = int(num(kBorderT));
    d.colorML = num(kColorML);
    d.colorMT = num(kColorMT);
    d.colorMF = num(kColorMF);
    d.colorTL = num(kColorTL);
    d.colorTT = num(kColorTT);
    d.colorTF = num(kColorTF);
    d.colorIL = num(kColorIL);
    d.colorIT = num(kColorIT);
    d.colorIF = num(kColorIF);
    d.colorBord = num(kColorBord);
    d.top = int(num(kTop));
    d.bottom = int(num(kBottom));
    d.left = int(num(kLeft));
    d.right = int(num(kRight));
    d.varOt = int(num(kVarOt));
    applyColourDefaults(d);
    return d;
}

void ReportLook::applyColourDefaults(ReportDefine &d)
{
    // Each group is judged by its sum. Only when the main, title and border colours are all zero
    // do they all get defaults; one nonzero value keeps every stored value, zeros included. The
    // totals colours are judged separately.
    if (d.colorML + d.colorMF + d.colorMT + d.colorTL + d.colorTF + d.colorTT + d.colorBord == 0) {
        d.colorML = d.colorTL = d.colorBord = kSilver;
        d.colorMT = d.colorTT = kBlack;
        d.colorMF = d.colorTF = kWhite;
    }
    if (d.colorIL + d.colorIT + d.colorIF == 0) {
        d.colorIL = kSilver;
        d.colorIT = kBlack;
        d.colorIF = kWhite;
    }
}

QColor ReportLook::color(int64_t stored)
{
    // A negative value gives black. Otherwise byte 0 is red, byte 1 green and byte 2 blue:
    // 0x102030 gives red 0x30, green 0x20, blue 0x10.
    if (stored < 0)
        return QColor(Qt::black);
    return QColor(int(stored & 0xFF), int((stored >> 8) & 0xFF), int((stored >> 16) & 0xFF));
}

std::map<int, QTextCharFormat> ReportLook::DefineSrift(const ReportDefine &look)
{
    std::map<int, QTextCharFormat> styles;
    // Styles 0 to 2 take the definition's fonts and text colours; styles 8, 10 and 11 are fixed
    // Arial formats that ignore the definition.
    styles[0] = charFormat(look.body, color(look.colorMT));
    styles[1] = charFormat(look.heading, color(look.colorTT));
    styles[2] = charFormat(look.totals, color(look.colorIT));
    styles[8] = arial(10, true, false);
    styles[10] = arial(8, true, false);
    styles[11] = arial(10, true, true);
    return styles;
}

QMarginsF ReportLook::DefMargin(const ReportDefine &look)
{
    return QMarginsF(look.left, look.top, look.right, look.bottom);
}

} // namespace kv::reports
