/*
 * Fills cells of an existing .xlsx workbook by editing its worksheet XML as text, without an XML
 * parser. fill reads every ZIP entry into memory and maps each sheet number to its part through
 * workbook.xml and its relations. It then applies the assignments one by one with setCell, each to
 * a cached string per sheet. Only after every assignment succeeds are the sheets written back, the
 * workbook told to recalculate on load, the calculation chain dropped and the archive rewritten in
 * its original entry order. Any earlier failure returns without touching the file.
 */
#include "XlsxTemplate.h"
#include "ZipReader.h"
#include "ZipWriter.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <map>

namespace kv::reports {

namespace {

QString escaped(const QString &text)
{
    // Escapes &, <, > and the double quote, which is enough for text inside a <t> element.
    return text.toHtmlEscaped();
}

int columnNumber(const QString &letters)
{
    int n = 0;
    // Base 26 without a zero digit: "A" is 1, "Z" is 26, and "AB" is 1*26+2 = 28. Lower case
    // counts the same, and the caller must pass letters only.
    for (QChar c : letters)
        n = n * 26 + (c.toUpper().unicode() - 'A' + 1);
    return n;
}

// Where a row's or cell's element ends: after "/>" or its closing tag.
qsizetype elementEnd(const QString &xml, qsizetype start, const QString &closing)
{
    // Only the first '>' after start is examined, so start must point at the element's own '<'.
    const qsizetype gt = xml.indexOf(QLatin1Char('>'), start);
    if (gt < 0)
        return -1;
    // A self-closing element such as <row r="3"/> ends right after its '>'.
    if (xml.at(gt - 1) == QLatin1Char('/'))
        return gt + 1;
    // Otherwise the first closing tag after the start tag ends it, so the element must not contain
    // another element of its own kind.
    const qsizetype close = xml.indexOf(closing, gt);
    return close < 0 ? -1 : close + closing.size();
}

QString cellXml(const QString &address, const QString &style, const QString &value)
{
    // Only a plain decimal with a dot and an optional minus matches: "-12.50" and "007" do, while
    // "12,5", "1 000" and "1e3" stay text.
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    const QString s = style.isEmpty() ? QString() : QStringLiteral(" s=\"%1\"").arg(style);
    const QString v = value.trimmed();
    // A blank or whitespace-only value gives an empty cell that keeps only its address and style.
    if (v.isEmpty())
        return QStringLiteral("<c r=\"%1\"%2/>").arg(address, s);
    // The trimmed text goes into <v> without a t attribute, so the cell holds a number.
    if (number.match(v).hasMatch())
        return QStringLiteral("<c r=\"%1\"%2><v>%3</v></c>").arg(address, s, v);
    // Other text is written inline, so the shared-string table is never touched; the untrimmed
    // value is kept, and xml:space preserves its spaces.
    return QStringLiteral("<c r=\"%1\"%2 t=\"inlineStr\"><is><t xml:space=\"preserve\">%3</t></is></c>")
        .arg(address, s, escaped(value));
}

// Sets one cell of a worksheet's XML; false when the sheet has no data part.
bool setCell(QString &xml, int column, int row, const QString &value)
{
    // Turns the column number into letters: for 28, c=28 gives 'B', then c=27/26=1 gives 'A' in
    // front, so with row 5 the address is "AB5".
    const QString address = [&] {
        QString letters;
        for (int c = column; c > 0; c = (c - 1) / 26)
            letters.prepend(QChar('A' + (c - 1) % 26));
        return letters + QString::number(row);
    }();
    qsizetype data = xml.indexOf(QLatin1String("<sheetData"));
    if (data < 0)
        return false;
    qsizetype dataEnd = elementEnd(xml, data, QStringLiteral("</sheetData>"));
    if (dataEnd < 0)
        return false;
    // An empty sheet written as <sheetData/> is opened into a start tag and an end tag so rows can
    // go between them, and dataEnd moves to the new end.
    if (xml.at(xml.indexOf(QLatin1Char('>'), data) - 1) == QLatin1Char('/')) {
        xml.replace(data, dataEnd - data, QStringLiteral("<sheetData></sheetData>"));
        dataEnd = data + QStringLiteral("<sheetData></sheetData>").size();
    }
    const qsizetype body = xml.indexOf(QLatin1Char('>'), data) + 1;
    const qsizetype bodyEnd = dataEnd - QStringLiteral("</sheetData>").size();
    // The row, or the place where it belongs.
    static const QRegularExpression rowRe(QStringLiteral("<row\\b[^>]*\\br=\"(\\d+)\""));
    qsizetype at = body;
    qsizetype rowStart = -1, insertRowAt = bodyEnd;
    // Rows are assumed to be in ascending r order. The scan stops at the wanted row or at the
    // first higher one, which is where a new row goes; with neither, the new row goes just before
    // </sheetData>. Rows without an r attribute are not matched.
    for (auto it = rowRe.globalMatch(xml, body); it.hasNext();) {
        const auto m = it.next();
        // Matches past the sheet data belong to other elements and end the scan.
        if (m.capturedStart() >= bodyEnd)
            break;
        const int r = m.captured(1).toInt();
        if (r == row) {
            rowStart = m.capturedStart();
            break;
        }
        if (r > row) {
            insertRowAt = m.capturedStart();
            break;
        }
        at = m.capturedEnd();
    }
    (void)at;
    // A new row holds only the one unstyled cell.
    if (rowStart < 0) {
        xml.insert(
            insertRowAt, QStringLiteral("<row r=\"%1\">%2</row>").arg(row).arg(cellXml(address, QString(), value)));
        return true;
    }
    qsizetype rowEnd = elementEnd(xml, rowStart, QStringLiteral("</row>"));
    // A self-closing <row r="5"/> becomes <row r="5"></row>. The start tag's '>' now sits at gt-1,
    // so </row> ends at gt+6.
    if (xml.at(xml.indexOf(QLatin1Char('>'), rowStart) - 1) == QLatin1Char('/')) {
        const qsizetype gt = xml.indexOf(QLatin1Char('>'), rowStart);
        xml.replace(gt - 1, 2, QStringLiteral("></row>"));
        rowEnd = gt + QStringLiteral("></row>").size() - 1;
    }
    const qsizetype cellsStart = xml.indexOf(QLatin1Char('>'), rowStart) + 1;
    const qsizetype cellsEnd = rowEnd - QStringLiteral("</row>").size();
    static const QRegularExpression cellRe(QStringLiteral("<c\\b[^>]*\\br=\"([A-Za-z]+)(\\d+)\""));
    static const QRegularExpression styleRe(QStringLiteral("\\bs=\"(\\d+)\""));
    // Cells are matched by their column letters alone. Within a row they are assumed to be in
    // column order, so the first higher column marks the insertion point.
    for (auto it = cellRe.globalMatch(xml, cellsStart); it.hasNext();) {
        const auto m = it.next();
        if (m.capturedStart() >= cellsEnd)
            break;
        const int c = columnNumber(m.captured(1));
        // An existing cell is replaced whole and keeps only its s style index; any formula, type
        // or old value it had is gone.
        if (c == column) {
            const qsizetype end = elementEnd(xml, m.capturedStart(), QStringLiteral("</c>"));
            const QString head
                = xml.mid(m.capturedStart(), xml.indexOf(QLatin1Char('>'), m.capturedStart()) - m.capturedStart());
            const auto style = styleRe.match(head);
            xml.replace(m.capturedStart(), end - m.capturedStart(),
                cellXml(address, style.hasMatch() ? style.captured(1) : QString(), value));
            return true;
        }
        // A new cell gets no style.
        if (c > column) {
            xml.insert(m.capturedStart(), cellXml(address, QString(), value));
            return true;
        }
    }
    // The column is past every existing cell, so the cell goes at the end of the row.
    xml.insert(cellsEnd, cellXml(address, QString(), value));
    return true;
}

// Formulas are computed anew when the workbook is opened.
void recalcOnLoad(QString &workbook)
{
    static const QRegularExpression calc(QStringLiteral("<calcPr\\b"));
    const auto m = calc.match(workbook);
    if (m.hasMatch()) {
        // An existing calcPr gets the attribute right after its name, unless its start tag already
        // mentions fullCalcOnLoad with whatever value.
        if (!workbook.mid(m.capturedStart(), workbook.indexOf(QLatin1Char('>'), m.capturedStart()) - m.capturedStart())
                 .contains(QLatin1String("fullCalcOnLoad")))
            workbook.insert(m.capturedEnd(), QStringLiteral(" fullCalcOnLoad=\"1\""));
        return;
    }
    // Without a calcPr, one is added after whichever of these elements ends last; the workbook
    // schema places all of them before calcPr. If none is found, nothing is added.
    qsizetype after = -1;
    for (const char *tag : {"</sheets>", "</functionGroups>", "</externalReferences>", "</definedNames>"}) {
        const qsizetype p = workbook.indexOf(QLatin1String(tag));
        if (p >= 0)
            after = std::max(after, p + qsizetype(std::strlen(tag)));
    }
    if (after >= 0)
        workbook.insert(after, QStringLiteral("<calcPr fullCalcOnLoad=\"1\"/>"));
}

// The calculation chain lists the formula cells in the order Excel last
// computed them; a formula cell overwritten with a value makes it stale and
// Excel then offers to repair the book. Without the chain Excel builds a new
// one, so the part goes with its relation and its content type.
void dropCalcChain(ZipReader::Entries &entries)
{
    const QString part = QStringLiteral("xl/calcChain.xml");
    const auto removeElement = [](QByteArray &xml, const QRegularExpression &re) {
        QString text = QString::fromUtf8(xml);
        if (text.remove(re).size() != qsizetype(xml.size()))
            xml = text.toUtf8();
    };
    static const QRegularExpression rel(
        QStringLiteral("<Relationship\\b[^>]*\\bTarget=\"(?:/xl/)?calcChain\\.xml\"[^>]*/>"));
    static const QRegularExpression type(QStringLiteral("<Override\\b[^>]*\\bPartName=\"/xl/calcChain\\.xml\"[^>]*/>"));
    // The part itself is erased. The relations and the content types lose the elements that point
    // at it, whether the target is written relative or as /xl/calcChain.xml.
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->first == part) {
            it = entries.erase(it);
            continue;
        }
        if (it->first == QLatin1String("xl/_rels/workbook.xml.rels"))
            removeElement(it->second, rel);
        else if (it->first == QLatin1String("[Content_Types].xml"))
            removeElement(it->second, type);
        ++it;
    }
}

} // namespace

bool XlsxTemplate::parseCell(const QString &address, int &column, int &row)
{
    // Accepts the $ signs of absolute addresses and surrounding spaces, so " $B$5 " gives column
    // 2, row 5. At most 3 letters and 7 digits are allowed.
    static const QRegularExpression re(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?(\\d{1,7})$"));
    const auto m = re.match(address.trimmed());
    if (!m.hasMatch())
        return false;
    column = columnNumber(m.captured(1));
    row = m.captured(2).toInt();
    // These are the limits of a worksheet, 16384 columns (XFD) and 1048576 rows, so "XFE1" (column
    // 16385) and "A0" fail. column and row are set even then.
    return row >= 1 && column >= 1 && column <= 16384 && row <= 1048576;
}

bool XlsxTemplate::fill(const QString &path, const QList<CellAssignment> &cells, QString *error)
{
    ZipReader::Entries entries;
    // From here the whole archive is in memory, and nothing is written until the end.
    if (!ZipReader::read(path, entries, error))
        return false;
    // A pointer returned here stays usable only while entries is unchanged; every one is used
    // before dropCalcChain erases from it.
    const auto entry = [&](const QString &name) -> QByteArray * {
        for (auto &e : entries)
            if (e.first == name)
                return &e.second;
        return nullptr;
    };
    const auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("Книга ") + path + QStringLiteral(": ") + why;
        return false;
    };
    QByteArray *workbook = entry(QStringLiteral("xl/workbook.xml"));
    QByteArray *rels = entry(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!workbook || !rels)
        return fail(QStringLiteral("это не книга Excel (.xlsx)"));
    // Sheets in the workbook's order, each by its relation to its part.
    const QString book = QString::fromUtf8(*workbook);
    const QString relText = QString::fromUtf8(*rels);
    // The prefix of the sheet element and of its id attribute is not fixed, so any ns:id is taken.
    // The order found here is the sheet numbering the assignments use.
    static const QRegularExpression sheetRe(QStringLiteral("<(?:\\w+:)?sheet\\b[^>]*\\b\\w+:id=\"([^\"]+)\""));
    QStringList sheetParts;
    for (auto it = sheetRe.globalMatch(book); it.hasNext();) {
        const QString id = it.next().captured(1);
        // The relation is found whichever of Id and Target comes first. The id is escaped because
        // it goes into a pattern.
        const QRegularExpression relRe(QStringLiteral("<Relationship\\b[^>]*\\bId=\"%1\"[^>]*\\bTarget=\"([^\"]+)\"|<"
                                                      "Relationship\\b[^>]*\\bTarget=\"([^\"]+)\"[^>]*\\bId=\"%1\"")
                                           .arg(QRegularExpression::escape(id)));
        const auto m = relRe.match(relText);
        QString target = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        // A target starting with '/' counts from the package root, others are relative to xl/:
        // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml". A sheet with no matching
        // relation gives "xl/", which fails only if an assignment uses that sheet.
        target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
        sheetParts << target;
    }
    // Holds one text per sheet part touched, so each sheet is decoded once and edited in place by
    // every assignment to it; a later assignment to the same cell wins.
    std::map<QString, QString> sheets;
    for (const CellAssignment &a : cells) {
        int column = 0, row = 0;
        // Every failure in this loop returns before anything is written, so the file on disk stays
        // as it was.
        if (a.sheet < 1 || a.sheet > sheetParts.size())
            return fail(QStringLiteral("нет листа %1").arg(a.sheet));
        if (!parseCell(a.cell, column, row))
            return fail(QStringLiteral("неверный адрес ячейки \"%1\"").arg(a.cell));
        const QString &part = sheetParts[a.sheet - 1];
        if (!sheets.count(part)) {
            QByteArray *bytes = entry(part);
            if (!bytes)
                return fail(QStringLiteral("нет листа %1").arg(a.sheet));
            sheets[part] = QString::fromUtf8(*bytes);
        }
        if (!setCell(sheets[part], column, row, a.value))
            return fail(QStringLiteral("лист %1 не прочитан").arg(a.sheet));
    }
    // This lookup cannot fail, because each part was found when it was loaded.
    for (const auto &[part, xml] : sheets)
        *entry(part) = xml.toUtf8();
    QString newBook = book;
    // Values just written may feed formulas anywhere in the book, so the book is told to recompute
    // on opening; this happens even for an empty assignment list.
    recalcOnLoad(newBook);
    *workbook = newBook.toUtf8();
    // Must follow the writes above, because erasing an entry may move the others and leave the
    // earlier pointers stale.
    dropCalcChain(entries);
    ZipWriter out;
    // The entries keep the order they were read in.
    for (const auto &[name, data] : entries)
        out.add(name, data);
    return out.write(path, error);
}

} // namespace kv::reports
