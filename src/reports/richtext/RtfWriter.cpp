/*
 * Turns a QTextDocument into one RTF byte string in a single pass. The body is written first into
 * out_, and while it is written fontIndex, colorIndex and listIndex collect the fonts, colours and
 * lists it uses. header() then builds the font, colour and list tables from them and is put in
 * front of the body. writeItems flattens frames into paragraphs and tables, and writeTable writes
 * rows and calls writeItems again for each cell's contents one nesting level deeper.
 * writeParagraph and writeText write the characters, escaped for RTF with Windows-1251 fallback
 * bytes.
 */
#include "RtfWriter.h"

#include "CodePage.h"
#include "TableChunks.h"
#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace kv::reports {

namespace {

// 1440 twips per inch over 96 pixels per inch, so a 100 px margin becomes 1500 twips.
constexpr double kTwipsPerPixel = 15.0;
constexpr int kDefaultTextWidthTwips = 9638; // A4 less 20 mm margins: 170 mm

int twips(double pixels)
{
    return int(std::lround(pixels * kTwipsPerPixel));
}

QByteArray num(qint64 n)
{
    return QByteArray::number(n);
}

// Exactly one of the two is set: a null table means the block is a paragraph to write.
struct Item {
    QTextBlock block;
    QTextTable *table = nullptr;
};

// Blocks and tables of a frame; plain frames are opened up, their content
// written in line.
void collect(QTextFrame::iterator it, QTextFrame::iterator end, QList<Item> &items)
{
    for (; it != end; ++it) {
        if (QTextFrame *f = it.currentFrame()) {
            if (auto *t = qobject_cast<QTextTable *>(f))
                items.append(Item {QTextBlock(), t});
            else
                collect(f->begin(), f->end(), items);
        } else if (!isTableJoint(it)) {
            // Between a table and its continuation nothing is written: the
            // rows go on as one table.
            items.append(Item {it.currentBlock(), nullptr});
        }
    }
}

// Maps a list style to an RTF \levelnfc number. The bullet styles share 23, which header() writes
// as a bullet character, and any other style falls back to 0.
int listNfc(QTextListFormat::Style s)
{
    switch (s) {
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare:
        return 23;
    case QTextListFormat::ListUpperRoman:
        return 1;
    case QTextListFormat::ListLowerRoman:
        return 2;
    case QTextListFormat::ListUpperAlpha:
        return 3;
    case QTextListFormat::ListLowerAlpha:
        return 4;
    default:
        return 0;
    }
}

} // namespace

// Each call builds a fresh writer, so the font, colour and list tables never carry over from one
// document to the next.
QByteArray RtfWriter::write(const QTextDocument &doc, const std::optional<PageSetup> &page)
{
    return RtfWriter(doc).run(page);
}

// The header is built after the body because the tables it lists are filled while the body is
// written. Registering the default family first makes it font 0, the one \deff0 names. The final
// brace closes the group the header opens.
QByteArray RtfWriter::run(const std::optional<PageSetup> &page)
{
    out_.reserve(1 << 16);
    fontIndex(doc_.defaultFont().family());
    QTextFrame *root = doc_.rootFrame();
    writeItems(root->begin(), root->end(), 0, false);
    return header(page) + out_ + "}\r\n";
}

QByteArray RtfWriter::header(const std::optional<PageSetup> &page) const
{
    QByteArray h = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049\\uc1\r\n{\\fonttbl";
    for (qsizetype i = 0; i < fonts_.size(); ++i) {
        h += "{\\f" + num(i) + "\\fnil\\fcharset204 ";
        for (QChar c : fonts_[i]) {
            if (c.unicode() < 0x80 && c != QLatin1Char(';') && c != QLatin1Char('\\') && c != QLatin1Char('{')
                && c != QLatin1Char('}'))
                h += char(c.unicode());
            else
                h += "\\u" + num(qint16(c.unicode())) + "?";
        }
        h += ";}";
    }
    // The empty first entry is the automatic colour, so colors_[i] is colour i + 1.
    h += "}\r\n{\\colortbl;";
    for (const QColor &c : colors_)
        h += "\\red" + num(c.red()) + "\\green" + num(c.green()) + "\\blue" + num(c.blue()) + ";";
    h += "}\r\n";
    if (!lists_.isEmpty()) {
        h += "{\\*\\listtable";
        // One list a QTextList; its nine levels share its number format,
        // and its paragraphs stand at the level of its indent.
        for (qsizetype i = 0; i < lists_.size(); ++i) {
            const int nfc = listNfc(lists_[i]->format().style());
            h += "{\\list\\listtemplateid" + num(1000 + i);
            for (int level = 0; level < 9; ++level) {
                h += "{\\listlevel\\levelnfc" + num(nfc) + "\\levelnfcn" + num(nfc)
                    + "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1";
                // Bullets write a one-character level text holding U+2022. Numbered levels write a
                // two-character text, the placeholder for level N followed by a dot, and name that
                // placeholder in \levelnumbers.
                if (nfc == 23)
                    h += "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}";
                else
                    h += "{\\leveltext\\'02\\'0" + num(level) + ".;}{\\levelnumbers\\'01;}";
                // Each level indents 360 twips more and has a 360 twip hanging first line: level 0
                // sits at 360, level 2 at 1080.
                const QByteArray indent = num(360 * (level + 1));
                h += "\\fi-360\\li" + indent + "\\lin" + indent + "}";
            }
            h += "\\listid" + num(1000 + i) + "}";
        }
        h += "}\r\n{\\*\\listoverridetable";
        // Override i + 1 points at list 1000 + i, which matches the \ls number listIndex hands to
        // paragraphs.
        for (qsizetype i = 0; i < lists_.size(); ++i)
            h += "{\\listoverride\\listid" + num(1000 + i) + "\\listoverridecount0\\ls" + num(i + 1) + "}";
        h += "}\r\n";
    }
    if (page) {
        QSizeF size = page->paper.size(QPageSize::Millimeter);
        if (page->landscape)
            size.transpose();
        // Millimetres to twips at 1440 per 25.4 mm, so 210 mm gives lround(11905.5) = 11906.
        auto tw = [](double mm) { return num(std::lround(mm / 25.4 * 1440)); };
        h += "\\paperw" + tw(size.width()) + "\\paperh" + tw(size.height()) + "\\margl" + tw(page->leftMm) + "\\margr"
            + tw(page->rightMm) + "\\margt" + tw(page->topMm) + "\\margb" + tw(page->bottomMm);
        if (page->landscape)
            h += "\\landscape";
        h += "\r\n";
    }
    h += "\\viewkind4\r\n";
    return h;
}

// An empty family is registered as Arial. A repeated name returns its first index, so each family
// appears once in the table.
int RtfWriter::fontIndex(const QString &family)
{
    const QString name = family.isEmpty() ? QStringLiteral("Arial") : family;
    qsizetype i = fonts_.indexOf(name);
    if (i < 0) {
        fonts_.append(name);
        i = fonts_.size() - 1;
    }
    return int(i);
}

// Colours are matched by their rgb() value, so a colour used in many places gets one table entry.
// The returned index is one more than the list position because of the empty entry the colour
// table starts with.
int RtfWriter::colorIndex(const QColor &color)
{
    const QColor c = color.toRgb();
    for (qsizetype i = 0; i < colors_.size(); ++i)
        if (colors_[i].rgb() == c.rgb())
            return int(i) + 1;
    colors_.append(c);
    return int(colors_.size());
}

// Returns the 1-based \ls number. Each QTextList gets one entry, found by pointer.
int RtfWriter::listIndex(QTextList *list)
{
    qsizetype i = lists_.indexOf(list);
    if (i < 0) {
        lists_.append(list);
        i = lists_.size() - 1;
    }
    return int(i) + 1;
}

// level is 0 for the document body and otherwise the nesting depth of the table whose cell is
// being written. endsCell is true only for a cell's contents. Tables met here are written at level
// + 1.
void RtfWriter::writeItems(QTextFrame::iterator begin, QTextFrame::iterator end, int level, bool endsCell)
{
    QList<Item> items;
    collect(begin, end, items);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const bool last = i + 1 == items.size();
        if (items[i].table) {
            writeTable(items[i].table, level + 1);
            continue;
        }
        // The last paragraph of a cell ends the cell instead of taking \par. The document's last
        // paragraph gets no terminator, so a reader adds no empty paragraph at the end.
        const char *terminator = "\\par";
        if (last && endsCell)
            terminator = level == 1 ? "\\cell" : "\\nestcell";
        else if (last && level == 0)
            terminator = "";
        writeParagraph(items[i].block, level, terminator, endsCell && i == 0);
    }
}

void RtfWriter::writeParagraph(const QTextBlock &block, int level, const char *terminator, bool firstInCell)
{
    const QTextBlockFormat bf = block.blockFormat();
    // \pard\plain resets paragraph and character properties, so every property below is written
    // afresh for each paragraph and nothing carries over from the one before.
    out_ += "\\pard\\plain";
    if (level > 0) {
        out_ += "\\intbl";
        if (level > 1)
            out_ += "\\itap" + num(level);
    }
    const Qt::Alignment align = bf.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        out_ += "\\qc";
    else if (align & Qt::AlignJustify)
        out_ += "\\qj";
    else if (align & (Qt::AlignRight | Qt::AlignTrailing))
        out_ += "\\qr";
    // The left indent adds indent steps to the margin: indent 2 with an indent width of 40 px and
    // no margin gives 80 px, written as \li1200.
    if (bf.leftMargin() != 0 || bf.indent() != 0)
        out_ += "\\li" + num(twips(bf.leftMargin() + bf.indent() * doc_.indentWidth()));
    if (bf.rightMargin() != 0)
        out_ += "\\ri" + num(twips(bf.rightMargin()));
    if (bf.textIndent() != 0)
        out_ += "\\fi" + num(twips(bf.textIndent()));
    if (bf.topMargin() != 0)
        out_ += "\\sb" + num(twips(bf.topMargin()));
    if (bf.bottomMargin() != 0)
        out_ += "\\sa" + num(twips(bf.bottomMargin()));
    // A proportional height is a percentage turned into 240ths of a line, so 150 gives
    // \sl360\slmult1. A fixed height is written negative, which RTF reads as an exact height.
    if (bf.hasProperty(QTextFormat::LineHeight)) {
        if (bf.lineHeightType() == QTextBlockFormat::ProportionalHeight)
            out_ += "\\sl" + num(std::lround(bf.lineHeight() * 240 / 100)) + "\\slmult1";
        else if (bf.lineHeightType() == QTextBlockFormat::FixedHeight)
            out_ += "\\sl-" + num(twips(bf.lineHeight())) + "\\slmult0";
    }
    // writeTable sets the pending flag for a table that breaks before itself, and the next
    // paragraph written, inside that table's first cell, carries \pagebb. The flag is cleared
    // after every paragraph, so only one paragraph gets it.
    if ((bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) || pendingTableBreak_)
        out_ += "\\pagebb";
    pendingTableBreak_ = false;
    if (bf.background().style() != Qt::NoBrush)
        out_ += "\\cbpat" + num(colorIndex(bf.background().color()));
    // The list level comes from the list's indent, clamped to the nine levels the list table
    // defines: indent 1 gives \ilvl0, indent 12 gives \ilvl8.
    if (QTextList *list = block.textList())
        out_ += "\\ls" + num(listIndex(list)) + "\\ilvl" + num(std::clamp(list->format().indent() - 1, 0, 8));
    // The block's character format is written before the text and outside any fragment group,
    // where it sets the format of the paragraph mark.
    QTextCharFormat mark = block.charFormat();
    if (firstInCell)
        mark.clearBackground(); // the cell's own format stands in for the mark's
    out_ += charProps(mark);
    out_ += ' ';

    QString href;
    // href holds the link of the field currently open and is empty when none is open. Adjacent
    // fragments with the same link stay in one HYPERLINK field.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        const QTextCharFormat cf = frag.charFormat();
        const QString link = cf.isAnchor() ? cf.anchorHref() : QString();
        if (link != href) {
            // These three braces close the inner group, the \fldrslt group and the \field group
            // opened below.
            if (!href.isEmpty())
                out_ += "}}}";
            if (!link.isEmpty()) {
                out_ += "{\\field{\\*\\fldinst{HYPERLINK \"";
                writeText(link);
                out_ += "\"}}{\\fldrslt{";
            }
            href = link;
        }
        // An image fragment holds one object character per picture, so its length gives how many
        // times the picture is written.
        if (cf.isImageFormat()) {
            for (qsizetype k = 0; k < frag.length(); ++k)
                writeImage(cf);
            continue;
        }
        // Each fragment sits in its own group, so its character properties end with it.
        out_ += '{' + charProps(cf) + ' ';
        writeText(frag.text());
        out_ += '}';
    }
    if (!href.isEmpty())
        out_ += "}}}";
    out_ += terminator;
    out_ += "\r\n";
}

// Builds the character controls for a format. A missing family or size falls back to the
// document's default font, and a size that is still not positive falls back to 12 pt.
QByteArray RtfWriter::charProps(const QTextCharFormat &f)
{
    QByteArray p;
    QString family;
    const QVariant families = f.property(QTextFormat::FontFamilies);
    if (families.isValid() && !families.toStringList().isEmpty())
        family = families.toStringList().first();
    if (family.isEmpty())
        family = doc_.defaultFont().family();
    p += "\\f" + num(fontIndex(family));
    double size = f.fontPointSize();
    if (size <= 0)
        size = doc_.defaultFont().pointSizeF();
    if (size <= 0)
        size = 12;
    // \fs counts half points, so 10.5 pt gives \fs21.
    p += "\\fs" + num(std::lround(size * 2));
    // Only weights above Medium count as bold, so DemiBold and heavier weights get \b.
    if (f.fontWeight() > QFont::Medium)
        p += "\\b";
    if (f.fontItalic())
        p += "\\i";
    if (f.fontUnderline())
        p += "\\ul";
    if (f.fontStrikeOut())
        p += "\\strike";
    if (f.foreground().style() != Qt::NoBrush)
        p += "\\cf" + num(colorIndex(f.foreground().color()));
    if (f.background().style() != Qt::NoBrush) {
        const QByteArray c = num(colorIndex(f.background().color()));
        // Both shading controls get the same colour index.
        p += "\\chcbpat" + c + "\\cb" + c;
    }
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        p += "\\super";
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        p += "\\sub";
    return p;
}

// Escapes text for RTF. The three delimiters get a backslash, tab becomes \tab, line and paragraph
// separators and newline become \line, and a no-break space becomes \~. Object marks and other
// control characters are dropped.
void RtfWriter::writeText(const QString &text)
{
    const dbf::CodePage &cp = dbf::CodePage::cp1251();
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out_ += '\\';
            out_ += char(u);
        } else if (u == '\t') {
            out_ += "\\tab ";
        } else if (u == 0x2028 || u == 0x2029 || u == '\n') {
            out_ += "\\line ";
        } else if (u == 0x00A0) {
            out_ += "\\~";
        } else if (u == 0xFFFC || u < 0x20) {
            // object marks and control characters have no text
        } else if (u < 0x80) {
            out_ += char(u);
        } else {
            out_ += "\\u" + num(qint16(u));
            const char b = cp.encodeChar(c);
            if (b == '?' || (unsigned char)b < 0x80) {
                out_ += '?';
            } else {
                static const char hex[] = "0123456789abcdef";
                out_ += "\\'";
                out_ += hex[(unsigned char)b >> 4];
                out_ += hex[(unsigned char)b & 15];
            }
        }
    }
}

// Pictures are looked up as document image resources by the format's name. A QImage, a QPixmap or
// an encoded byte array is accepted, and a resource that yields no image writes nothing.
void RtfWriter::writeImage(const QTextCharFormat &format)
{
    const QTextImageFormat f = format.toImageFormat();
    const QVariant res = doc_.resource(QTextDocument::ImageResource, QUrl(f.name()));
    QImage image;
    if (res.canConvert<QImage>() && res.typeId() == QMetaType::QImage)
        image = res.value<QImage>();
    else if (res.typeId() == QMetaType::QPixmap)
        image = res.value<QPixmap>().toImage();
    else if (res.typeId() == QMetaType::QByteArray)
        image = QImage::fromData(res.toByteArray());
    if (image.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The display size is the format's width and height when set, else the image's pixel size, and
    // each is turned into twips for the goal controls.
    const double w = f.width() > 0 ? f.width() : image.width();
    const double h = f.height() > 0 ? f.height() : image.height();
    out_ += "{\\pict\\pngblip\\picw" + num(image.width()) + "\\pich" + num(image.height()) + "\\picwgoal"
        + num(twips(w)) + "\\pichgoal" + num(twips(h)) + "\r\n";
    const QByteArray hex = png.toHex();
    // The PNG goes out as hex in lines of 128 characters, which is 64 bytes per line.
    for (qsizetype i = 0; i < hex.size(); i += 128)
        out_ += hex.mid(i, 128) + "\r\n";
    out_ += '}';
}

// Writes one side of a cell border. A side with no width, or with style None, is written as
// \brdrnone. Styles without a control of their own are written as single lines.
QByteArray RtfWriter::borderProps(
    const char *side, double width, QTextFrameFormat::BorderStyle style, const QBrush &brush)
{
    QByteArray b = QByteArray("\\clbrdr") + side;
    if (width <= 0 || style == QTextFrameFormat::BorderStyle_None)
        return b + "\\brdrnone";
    switch (style) {
    case QTextFrameFormat::BorderStyle_Double:
        b += "\\brdrdb";
        break;
    case QTextFrameFormat::BorderStyle_Dotted:
        b += "\\brdrdot";
        break;
    case QTextFrameFormat::BorderStyle_Dashed:
        b += "\\brdrdash";
        break;
    default:
        b += "\\brdrs";
        break;
    }
    // A positive width under one twip still writes \brdrw1, so a hairline does not vanish.
    b += "\\brdrw" + num(std::max(1, twips(width)));
    if (brush.style() != Qt::NoBrush)
        b += "\\brdrcf" + num(colorIndex(brush.color()));
    return b;
}

// Writes one table at a nesting level, where 1 means a top-level table. Each row repeats the full
// row definition, and every cell's contents go through writeItems, which ends the cell.
void RtfWriter::writeTable(QTextTable *table, int level)
{
    const QTextTableFormat tf = table->format();
    const int rows = table->rows();
    const int cols = table->columns();
    if (rows == 0 || cols == 0)
        return;

    // Column edges in twips from the width constraints.
    const QList<QTextLength> constraints = tf.columnWidthConstraints();
    // Widths are measured against a 9638 twip text width, so 25% gives int(2409.5) = 2409. Fixed
    // and percentage columns are at least 15 twips wide.
    QList<int> widths(cols, 0);
    int fixed = 0, variable = 0;
    for (int c = 0; c < cols; ++c) {
        const QTextLength l = c < constraints.size() ? constraints[c] : QTextLength();
        if (l.type() == QTextLength::FixedLength)
            widths[c] = std::max(15, twips(l.rawValue()));
        else if (l.type() == QTextLength::PercentageLength)
            widths[c] = std::max(15, int(l.rawValue() * kDefaultTextWidthTwips / 100));
        else
            ++variable;
        fixed += widths[c];
    }
    if (variable > 0) {
        // Variable columns split what is left equally, but never get less than 300 twips each. One
        // fixed 100 px column (1500 twips) and two variable ones give 4069 each.
        const int share = std::max(300, (kDefaultTextWidthTwips - fixed) / variable);
        for (int &w : widths)
            if (w == 0)
                w = share;
    }
    // \cellx takes the right edge of each cell, so edges holds running sums: edges[c + 1] is the
    // right edge of column c.
    QList<int> edges(cols + 1, 0);
    for (int c = 0; c < cols; ++c)
        edges[c + 1] = edges[c] + widths[c];

    // The cell padding serves as the gap and as the left and right padding. \trpaddfl3 and
    // \trpaddfr3 state that those paddings are in twips.
    const int gap = twips(tf.cellPadding());
    const double tableBorder = tf.border();
    QByteArray align;
    if (tf.alignment() & Qt::AlignHCenter)
        align = "\\trqc";
    else if (tf.alignment() & Qt::AlignRight)
        align = "\\trqr";

    if (tf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        pendingTableBreak_ = true;

    for (int r = 0; r < rows; ++r) {
        QByteArray def = "\\trowd\\trgaph" + num(gap) + "\\trleft0" + align + "\\trpaddl" + num(gap) + "\\trpaddr"
            + num(gap) + "\\trpaddfl3\\trpaddfr3";
        if (r < tf.headerRowCount())
            def += "\\trhdr";
        QList<QTextTableCell> cells;
        for (int c = 0; c < cols; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // cellAt returns a column-spanning cell for each column it covers, and skipping all
            // but its first column writes it once.
            if (!cell.isValid() || cell.column() != c)
                continue;
            cells.append(cell);
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            // A cell that started in an earlier row continues a vertical merge. A cell that spans
            // rows from this row opens one.
            if (cell.row() < r)
                def += "\\clvmrg";
            else if (cell.rowSpan() > 1)
                def += "\\clvmgf";
            if (cf.verticalAlignment() == QTextCharFormat::AlignMiddle)
                def += "\\clvertalc";
            else if (cf.verticalAlignment() == QTextCharFormat::AlignBottom)
                def += "\\clvertalb";
            const QBrush tb = tf.borderBrush().style() != Qt::NoBrush ? tf.borderBrush() : QBrush(Qt::black);
            const QTextFrameFormat::BorderStyle ts = tf.borderStyle();
            auto side = [&](const char *name, QTextFormat::Property width, QTextFormat::Property style,
                            QTextFormat::Property brush) {
                // A cell's own border width or style wins over the table's. Without either, the
                // table's border is used only when it has a width; otherwise the side gets no
                // border control.
                if (cf.hasProperty(width) || cf.hasProperty(style))
                    def += borderProps(name, cf.doubleProperty(width),
                        cf.hasProperty(style) ? QTextFrameFormat::BorderStyle(cf.intProperty(style))
                                              : QTextFrameFormat::BorderStyle_Solid,
                        cf.hasProperty(brush) ? cf.brushProperty(brush) : QBrush(Qt::black));
                else if (tableBorder > 0)
                    def += borderProps(name, tableBorder, ts, cf.hasProperty(brush) ? cf.brushProperty(brush) : tb);
            };
            side("t", QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle,
                QTextFormat::TableCellTopBorderBrush);
            side("l", QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle,
                QTextFormat::TableCellLeftBorderBrush);
            side("b", QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle,
                QTextFormat::TableCellBottomBorderBrush);
            side("r", QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle,
                QTextFormat::TableCellRightBorderBrush);
            if (cf.background().style() != Qt::NoBrush)
                def += "\\clcbpat" + num(colorIndex(cf.background().color()));
            // A horizontally merged cell simply ends at the right edge of its last column.
            def += "\\cellx" + num(edges[std::min(cols, c + cell.columnSpan())]);
        }
        def += "\r\n";
        // A top-level row definition comes before its cells. A nested one follows them inside
        // \nesttableprops.
        if (level == 1)
            out_ += def;
        for (const QTextTableCell &cell : cells) {
            // Every cell of the row definition still needs its own cell end, so the count of cell
            // ends matches the \cellx count.
            if (cell.row() < r) {
                // the lower part of a vertically merged cell holds no text
                out_ += "\\pard\\plain\\intbl";
                if (level > 1)
                    out_ += "\\itap" + num(level);
                out_ += level == 1 ? "\\cell\r\n" : "\\nestcell\r\n";
                continue;
            }
            writeItems(cell.begin(), cell.end(), level, true);
        }
        // A nested row ends with \nestrow after its properties. The {\nonesttables\par} group
        // gives readers that skip nested tables a paragraph break.
        if (level == 1)
            out_ += "\\row\r\n";
        else
            out_ += "{\\*\\nesttableprops " + def + "\\nestrow}{\\nonesttables\\par}\r\n";
    }
}

} // namespace kv::reports
