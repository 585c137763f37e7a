/*
 * Flattens a QTextDocument into a one-sheet workbook. addFrame walks the root frame in document
 * order, laying each table's cells onto the sheet from the current row and each non-empty
 * paragraph into column A, while Styles hands out one cell format per bold and fill pair. sheetXml
 * then writes the collected widths, rows and merges, and write packs that with Styles::xmlText and
 * fixed package, workbook and relationship parts into a zip. Cell text that numeric accepts goes
 * out as a number, any other text as an inline string.
 */
#include "XlsxExport.h"

#include "TableChunks.h"
#include "ZipWriter.h"
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <map>

namespace kv::reports {

namespace {

// style 0 is the sheet's default format; any other value is an id returned by Styles::of.
struct Cell {
    QString text;
    int style = 0;
};

struct Sheet {
    // std::map keeps rows and their cells in ascending order, the order sheetXml writes them in.
    std::map<int, std::map<int, Cell>> rows; // row -> column -> cell, from 0
    QStringList merges;
    std::map<int, double> widths; // column -> width in characters
    // The sheet row the next table or paragraph starts on.
    int nextRow = 0;
};

// Bijective base 26 from a zero-based column: 0 gives "A", 25 "Z", 26 "AA", 27 "AB".
QString columnName(int c)
{
    QString s;
    for (++c; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

// Zero-based row and column to a cell reference: ref(0, 0) is "A1", ref(9, 27) is "AB10".
QString ref(int r, int c)
{
    return columnName(c) + QString::number(r + 1);
}

QString xml(QString s)
{
    // '&' goes first; replaced after '<', the "&lt;" already written would turn into "&amp;lt;".
    s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    s.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    QString out;
    out.reserve(s.size());
    // Control characters below 0x20 other than tab and newline are dropped, carriage returns
    // included.
    for (QChar c : s)
        if (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n'))
            out.append(c);
    return out;
}

// Sums as reports print them: "1234.56", "-12", "1 234.56". Leading zeros
// (codes, BIK) and more than 15 digits (account numbers) stay text.
bool numeric(const QString &text, QString *value)
{
    // Accepts an optional minus, then 0, a plain number without a leading zero, or groups of three
    // digits split by spaces or no-break spaces, with an optional fraction: "1 234.56" and "-0.5"
    // pass, "007" and "12 34" do not.
    static const QRegularExpression re(
        QStringLiteral("^-?(0|[1-9]\\d{0,2}(?:[ \\x{00A0}]\\d{3})*|[1-9]\\d*)(\\.\\d+)?$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return false;
    QString v = t;
    // Separators go so the value is a plain number: "1 234.56" becomes "1234.56".
    v.remove(QLatin1Char(' ')).remove(QChar(0x00A0));
    int digits = 0;
    for (QChar c : v)
        digits += c.isDigit();
    // Fraction digits count too: "1234567890123.456" has sixteen digits and stays text.
    if (digits > 15)
        return false;
    *value = v;
    return true;
}

class Styles {
public:
    // Ids start at 1 because slot 0 of cellXfs is the default <xf/>; the same pair, keyed like
    // "1#ff0000", always returns the id it got first.
    int of(bool bold, const QColor &fill)
    {
        const QString key = QString::number(bold) + fill.name();
        const int i = int(keys_.indexOf(key));
        if (i >= 0)
            return i + 1;
        keys_.append(key);
        bolds_.append(bold);
        fills_.append(fill);
        return int(keys_.size());
    }
    QByteArray xmlText() const
    {
        // Font 0 is regular and font 1 bold, the fontId each style picks from its bold flag.
        QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                   "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                   "<fonts count=\"2\"><font><sz val=\"10\"/><name val=\"Arial\"/></font>"
                                   "<font><b/><sz val=\"10\"/><name val=\"Arial\"/></font></fonts>");
        // Fills 0 and 1 come first, so style i, counting from 0, uses fillId 2 + i.
        s += QStringLiteral("<fills count=\"%1\"><fill><patternFill patternType=\"none\"/></fill>"
                            "<fill><patternFill patternType=\"gray125\"/></fill>")
                 .arg(2 + fills_.size());
        for (const QColor &c : fills_) {
            // A style with no valid fill colour, such as bold alone, gets a pattern of none.
            if (c.isValid())
                s += QStringLiteral(
                    "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FF%1\"/></patternFill></fill>")
                         .arg(c.name().mid(1).toUpper());
            else
                s += QStringLiteral("<fill><patternFill patternType=\"none\"/></fill>");
        }
        s += QStringLiteral("</fills><borders count=\"1\"><border/></borders>"
                            "<cellStyleXfs count=\"1\"><xf/></cellStyleXfs><cellXfs count=\"%1\"><xf/>")
                 .arg(1 + keys_.size());
        for (qsizetype i = 0; i < keys_.size(); ++i)
            s += QStringLiteral("<xf fontId=\"%1\" fillId=\"%2\" applyFont=\"1\" applyFill=\"1\"/>")
                     .arg(bolds_[i] ? 1 : 0)
                     .arg(2 + i);
        s += QStringLiteral("</cellXfs></styleSheet>");
        return s.toUtf8();
    }

private:
    QStringList keys_;
    QList<bool> bolds_;
    QList<QColor> fills_;
};

// Joins a cell's blocks and nested frames with newlines, recursing into frames so an inner table's
// text lands in the outer cell; bold is set when any non-blank fragment is heavier than Medium.
QString frameText(QTextFrame::iterator it, QTextFrame::iterator end, bool *bold)
{
    QStringList parts;
    for (; it != end; ++it) {
        if (QTextFrame *f = it.currentFrame()) {
            parts.append(frameText(f->begin(), f->end(), bold));
        } else {
            // The small raised numbers of a form's fields (the "7" of the
            // sum's field) label the cell on paper; the sheet gets the value.
            const QTextBlock b = it.currentBlock();
            QString t;
            bool labelled = false;
            for (auto f = b.begin(); !f.atEnd(); ++f) {
                const QTextCharFormat format = f.fragment().charFormat();
                // Superscript fragments are left out, and the block's remaining text is trimmed,
                // so "7 1500.00" with a raised 7 exports as "1500.00" and can still pass numeric.
                if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript) {
                    labelled = true;
                    continue;
                }
                t += f.fragment().text();
                if (format.fontWeight() > QFont::Medium && !f.fragment().text().trimmed().isEmpty())
                    *bold = true;
            }
            // U+FFFC marks an embedded object and has no text; U+2028 is the line separator a soft
            // break leaves in a block.
            t.remove(QChar(0xFFFC));
            t.replace(QChar(0x2028), QLatin1Char('\n'));
            parts.append(labelled ? t.trimmed() : t);
        }
    }
    // Trailing empty blocks would end the cell with bare newlines.
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts.join(QLatin1Char('\n'));
}

void addFrame(QTextFrame *frame, Sheet &sheet, Styles &styles)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        QTextFrame *child = it.currentFrame();
        if (auto *table = qobject_cast<QTextTable *>(child)) {
            // Only fixed widths count: the raw value is divided by 7, so 140 becomes 20, and a
            // column shared by several tables keeps the widest.
            const QList<QTextLength> widths = table->format().columnWidthConstraints();
            for (int c = 0; c < table->columns() && c < widths.size(); ++c)
                if (widths[c].type() == QTextLength::FixedLength)
                    sheet.widths[c] = std::max(sheet.widths[c], widths[c].rawValue() / 7.0);
            const int top = sheet.nextRow;
            for (int r = 0; r < table->rows(); ++r)
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    // cellAt on a position a span covers returns the spanning cell, so only its
                    // top-left position writes it.
                    if (cell.row() != r || cell.column() != c)
                        continue;
                    bool bold = false;
                    Cell out;
                    out.text = frameText(cell.begin(), cell.end(), &bold);
                    const QBrush bg = cell.format().background();
                    // A brush without a style means no background, so the fill stays invalid.
                    const QColor fill = bg.style() != Qt::NoBrush ? bg.color() : QColor();
                    if (bold || fill.isValid())
                        out.style = styles.of(bold, fill);
                    sheet.rows[top + r][c] = out;
                    // Spans become a merge range: rowSpan 2 and columnSpan 3 at table row 1,
                    // column 2, with top 4, give "C6:E7".
                    if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                        sheet.merges.append(ref(top + r, c) + QLatin1Char(':')
                            + ref(top + r + cell.rowSpan() - 1, c + cell.columnSpan() - 1));
                }
            // The next content starts right under the table's last row, with no gap.
            sheet.nextRow = top + table->rows();
        } else if (child) {
            addFrame(child, sheet, styles);
        } else if (!isTableJoint(it)) {
            bool bold = false;
            QString t = it.currentBlock().text();
            t.remove(QChar(0xFFFC));
            t.replace(QChar(0x2028), QLatin1Char('\n'));
            for (auto f = it.currentBlock().begin(); !f.atEnd(); ++f)
                if (f.fragment().charFormat().fontWeight() > QFont::Medium)
                    bold = true;
            // A paragraph takes column A alone, bold when any fragment is heavier than Medium.
            if (!t.trimmed().isEmpty())
                sheet.rows[sheet.nextRow][0] = Cell {t, bold ? styles.of(true, QColor()) : 0};
            // Blank paragraphs advance the row only once something has been written, so the sheet
            // does not start with empty rows.
            if (!t.trimmed().isEmpty() || !sheet.rows.empty())
                ++sheet.nextRow;
        }
    }
}

QByteArray sheetXml(const Sheet &sheet)
{
    QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                               "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
    // Columns without a fixed width are left out and keep the spreadsheet's default width.
    if (!sheet.widths.empty()) {
        s += QStringLiteral("<cols>");
        // Widths are written with two decimals, 20 as "20.00", under their one-based column
        // number.
        for (const auto &[c, w] : sheet.widths)
            s += QStringLiteral("<col min=\"%1\" max=\"%1\" width=\"%2\" customWidth=\"1\"/>")
                     .arg(c + 1)
                     .arg(w, 0, 'f', 2);
        s += QStringLiteral("</cols>");
    }
    s += QStringLiteral("<sheetData>");
    for (const auto &[r, cells] : sheet.rows) {
        s += QStringLiteral("<row r=\"%1\">").arg(r + 1);
        for (const auto &[c, cell] : cells) {
            const QString style = cell.style ? QStringLiteral(" s=\"%1\"").arg(cell.style) : QString();
            QString value;
            // Numbers go out as values so sums stay summable; text keeps leading and trailing
            // spaces through xml:space.
            if (numeric(cell.text, &value))
                s += QStringLiteral("<c r=\"%1\"%2><v>%3</v></c>").arg(ref(r, c), style, value);
            else if (!cell.text.isEmpty())
                s += QStringLiteral("<c r=\"%1\"%2 t=\"inlineStr\"><is><t xml:space=\"preserve\">%3</t></is></c>")
                         .arg(ref(r, c), style, xml(cell.text));
            else if (cell.style)
                s += QStringLiteral("<c r=\"%1\"%2/>").arg(ref(r, c), style);
        }
        s += QStringLiteral("</row>");
    }
    s += QStringLiteral("</sheetData>");
    if (!sheet.merges.isEmpty()) {
        s += QStringLiteral("<mergeCells count=\"%1\">").arg(sheet.merges.size());
        for (const QString &m : sheet.merges)
            s += QStringLiteral("<mergeCell ref=\"%1\"/>").arg(m);
        s += QStringLiteral("</mergeCells>");
    }
    s += QStringLiteral("</worksheet>");
    return s.toUtf8();
}

} // namespace

bool XlsxExport::write(const QTextDocument &doc, const QString &path, QString *error)
{
    Sheet sheet;
    Styles styles;
    // Runs before styles.xmlText so every style id already placed on a cell has its entry in the
    // style sheet.
    addFrame(doc.rootFrame(), sheet, styles);

    ZipWriter zip;
    // Declares the content type of each part the package holds: workbook, sheet and styles.
    zip.add(QStringLiteral("[Content_Types].xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "</Types>");
    // The package's root relationship points at the workbook.
    zip.add(QStringLiteral("_rels/.rels"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>");
    zip.add(QStringLiteral("xl/workbook.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"\xD0\x9B\xD0\xB8\xD1\x81\xD1\x82"
        "1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    // rId1 is the sheet the workbook names, and rId2 the style sheet whose ids the cells use.
    zip.add(QStringLiteral("xl/_rels/workbook.xml.rels"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/></Relationships>");
    zip.add(QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(sheet));
    zip.add(QStringLiteral("xl/styles.xml"), styles.xmlText());
    // Success and any error text come from ZipWriter::write.
    return zip.write(path, error);
}

} // namespace kv::reports
