/*
 * Turns a document into plain lines and then into bytes. The root frame is walked in order. Each
 * table row becomes one line of tab-separated cells, each other frame is walked the same way, and
 * each paragraph becomes one or more lines aligned within the given width. Trailing empty lines
 * are dropped and the lines are joined with CR LF. The result is encoded as Windows-1251, or as
 * little-endian UTF-16 after a byte-order mark.
 */
#include "PlainTextExport.h"

#include "CodePage.h"
#include "TableChunks.h"
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <algorithm>

namespace kv::reports {

namespace {

QString cleanText(const QString &s)
{
    QString out = s;
    out.remove(QChar(0xFFFC));
    return out;
}

// The number or bullet of a list item, indented by its level, as it
// stands before the item's text on paper; empty outside lists.
QString listMarker(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (!list)
        return QString();
    QString marker;
    switch (list->format().style()) {
    case QTextListFormat::ListDisc:
        marker = QString(QChar(0x2022));
        break;
    case QTextListFormat::ListCircle:
        marker = QString(QChar(0x25E6));
        break;
    case QTextListFormat::ListSquare:
        marker = QString(QChar(0x25AA));
        break;
    default:
        marker = list->itemText(block);
        break;
    }
    if (marker.isEmpty())
        return QString();
    // Each list level past the first adds four spaces. Example: an item whose item text is "3." at
    // indent 2 becomes four spaces, "3." and a space.
    return QString(4 * std::max(0, list->format().indent() - 1), QLatin1Char(' ')) + marker + QLatin1Char(' ');
}

QString frameText(QTextFrame::iterator it, QTextFrame::iterator end)
{
    QStringList parts;
    for (; it != end; ++it) {
        if (QTextFrame *f = it.currentFrame())
            parts.append(frameText(f->begin(), f->end()));
        else
            parts.append(listMarker(it.currentBlock())
                + cleanText(it.currentBlock().text()).replace(QChar(0x2028), QLatin1Char(' ')));
    }
    // Empty paragraphs and empty nested frames are dropped so the joined cell text gets no doubled
    // spaces.
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}

void blockLines(const QTextBlock &block, int width, QStringList &lines)
{
    const QTextBlockFormat bf = block.blockFormat();
    // A horizontal rule fills the whole line width with dashes.
    if (bf.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
        lines.append(QString(width, QLatin1Char('-')));
        return;
    }
    const Qt::Alignment align = bf.alignment() & Qt::AlignHorizontal_Mask;
    const QStringList parts = (listMarker(block) + cleanText(block.text())).split(QChar(0x2028));
    for (const QString &line : parts) {
        // Example: at width 80, a centred line of 20 characters gets 30 spaces in front. A line as
        // long as the width or longer is written unchanged.
        const int free = width - int(line.size());
        if (free > 0 && (align & Qt::AlignHCenter))
            lines.append(QString(free / 2, QLatin1Char(' ')) + line);
        else if (free > 0 && (align & (Qt::AlignRight | Qt::AlignTrailing)) && !(align & Qt::AlignJustify))
            lines.append(QString(free, QLatin1Char(' ')) + line);
        else
            lines.append(line);
    }
}

void frameLines(QTextFrame *frame, int width, QStringList &lines)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        QTextFrame *child = it.currentFrame();
        if (auto *table = qobject_cast<QTextTable *>(child)) {
            for (int r = 0; r < table->rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    if (cell.column() != c)
                        continue; // covered by a cell merged from the left
                    // A cell spanning several rows shows its text on its first row only. Its later
                    // rows get an empty field, so the following cells keep their positions.
                    cells.append(cell.row() == r ? frameText(cell.begin(), cell.end()) : QString());
                }
                lines.append(cells.join(QLatin1Char('\t')));
            }
        } else if (child) {
            frameLines(child, width, lines);
        } else if (!isTableJoint(it)) {
            blockLines(it.currentBlock(), width, lines);
        }
    }
}

} // namespace

QString PlainTextExport::text(const QTextDocument &doc, int lineWidth)
{
    QStringList lines;
    frameLines(doc.rootFrame(), lineWidth, lines);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString out = lines.join(QStringLiteral("\r\n"));
    if (!lines.isEmpty())
        out += QStringLiteral("\r\n");
    return out;
}

QByteArray PlainTextExport::encode(const QString &text, Encoding encoding)
{
    if (encoding == Encoding::Windows1251) {
        const std::string bytes = dbf::CodePage::cp1251().encode(text);
        return QByteArray(bytes.data(), qsizetype(bytes.size()));
    }
    // After the byte-order mark, each UTF-16 unit is written low byte first.
    QByteArray out("\xFF\xFE", 2);
    out.reserve(2 + text.size() * 2);
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

} // namespace kv::reports
