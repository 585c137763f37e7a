#include "DocumentBuilder.h"

#include "ImageNames.h"
#include "SafeText.h"
#include "TableChunks.h"
#include "TableFramePadding.h"
#include <QBuffer>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>
#include <algorithm>

namespace kv::reports {

DocumentBuilder::DocumentBuilder(QTextDocument &doc)
    : doc_(doc)
    , cursor_(&doc)
{
    cursor_.movePosition(QTextCursor::End);
    // An empty last block (a new document, or the block after a table) is
    // taken over by the next paragraph instead of leaving a blank line.
    fresh_ = cursor_.block().length() <= 1;
}

void DocumentBuilder::startBlock(const QTextBlockFormat &format, const QTextCharFormat &charFormat)
{
    QTextBlockFormat bf = format;
    if (pendingBreak_)
        bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    pendingBreak_ = false;
    if (fresh_) {
        cursor_.setBlockFormat(bf);
        cursor_.setBlockCharFormat(charFormat);
    } else {
        cursor_.insertBlock(bf, charFormat);
    }
    fresh_ = false;
}

void DocumentBuilder::addParagraph(const QString &text, const QTextCharFormat &format, Qt::Alignment align)
{
    QTextBlockFormat bf;
    bf.setAlignment(align);
    startBlock(bf, format);
    cursor_.insertText(safeText(text), format);
}

void DocumentBuilder::addPicture(const QImage &image, const QSizeF &size)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QString name = imageNameFor(png);
    doc_.addResource(QTextDocument::ImageResource, QUrl(name), image);
    startBlock(QTextBlockFormat(), QTextCharFormat());
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(size.isValid() ? size.width() : image.width());
    f.setHeight(size.isValid() ? size.height() : image.height());
    cursor_.insertImage(f);
}

QTextTableFormat DocumentBuilder::tableFormat(const TableData &data)
{
    QTextTableFormat tf;
    // Separate cell borders, as report tables are specified (raised,
    // lowered or flat borders, cell spacing); Qt also lays them out about
    // three times faster than collapsed borders.
    tf.setBorderCollapse(false);
    tf.setBorder(data.border);
    tf.setBorderBrush(data.borderColor);
    tf.setBorderStyle(data.border > 0 ? data.borderStyle : QTextFrameFormat::BorderStyle_None);
    tf.setCellPadding(data.cellPadding);
    tf.setCellSpacing(data.cellSpacing);
    setFramePadding(tf, data.framePaddingH, data.framePaddingV);
    if (data.background.isValid())
        tf.setBackground(data.background);
    QList<QTextLength> widths;
    for (double w : data.columnWidths())
        widths.append(QTextLength(QTextLength::FixedLength, w));
    tf.setColumnWidthConstraints(widths);
    return tf;
}

QTextTable *DocumentBuilder::addTable(const TableData &data)
{
    if (data.rows() == 0 || data.columns() == 0)
        return nullptr;
    const QTextTableFormat tf = tableFormat(data);

    QTextTable *first = nullptr;
    for (int from = 0; from < data.rows();) {
        // A piece ends after whole rows: a merged cell keeps its rows in it.
        int to = std::min(data.rows(), from + kTableChunkRows);
        for (int r = from; r < to; ++r)
            for (int c = 0; c < data.columns(); ++c)
                to = std::min(data.rows(), std::max(to, r + data.cell(r, c).rowSpan));
        QTextTableFormat piece = tf;
        if (!first) {
            if (data.headerRows > 0 && data.headerRows < to - from)
                piece.setHeaderRowCount(data.headerRows);
            if (data.pageBreakBefore || pendingBreak_)
                piece.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            pendingBreak_ = false;
        } else {
            // Between pieces: the cell's and the table's bottom border and
            // the frame's padding, then the next table's top border, padding
            // and its cell's.
            markContinuation(piece, 2 * data.border + data.cellSpacing + 2 * data.framePaddingH);
        }
        cursor_.movePosition(QTextCursor::End);
        QTextTable *table = insertRows(cursor_, data, from, to, piece);
        if (!first)
            first = table;
        from = to;
    }
    fresh_ = true;
    return first;
}

QTextTable *DocumentBuilder::insertRows(
    QTextCursor &at, const TableData &data, int from, int to, const QTextTableFormat &format)
{
    QTextTable *table = at.insertTable(to - from, data.columns(), format);
    // Fill first, merge afterwards: a merge rebuilds the table's grid, text
    // insertion does not. The cells of a new table are one block each, in
    // row order, so one cursor walks them; the first block of a cell holds
    // the cell's format as its block character format.
    QTextCursor &cc = at;
    for (int r = from; r < to; ++r)
        for (int c = 0; c < data.columns(); ++c) {
            if (r > from || c > 0)
                cc.movePosition(QTextCursor::NextBlock);
            const CellData &cd = data.cell(r, c);
            if (cd.background.isValid() || cd.borderColor.isValid()) {
                QTextTableCellFormat cf = cc.blockCharFormat().toTableCellFormat();
                if (cd.background.isValid())
                    cf.setBackground(cd.background);
                // The colour alone: the lines keep the table's width and
                // style, and their place in the layout.
                if (cd.borderColor.isValid()) {
                    cf.setTopBorderBrush(cd.borderColor);
                    cf.setLeftBorderBrush(cd.borderColor);
                    cf.setBottomBorderBrush(cd.borderColor);
                    cf.setRightBorderBrush(cd.borderColor);
                }
                cc.setBlockCharFormat(cf);
            }
            if (cd.align != Qt::AlignLeft) {
                QTextBlockFormat bf;
                bf.setAlignment(cd.align);
                cc.setBlockFormat(bf);
            }
            if (!cd.text.isEmpty())
                cc.insertText(safeText(cd.text), cd.format);
        }
    for (int r = from; r < to; ++r)
        for (int c = 0; c < data.columns(); ++c) {
            const CellData &cd = data.cell(r, c);
            if (cd.rowSpan > 1 || cd.colSpan > 1)
                table->mergeCells(r - from, c, std::min(cd.rowSpan, to - r), cd.colSpan);
        }
    // Small tables inside cells last: each adds blocks the walk above
    // counts on not being there.
    for (int r = from; r < to; ++r)
        for (int c = 0; c < data.columns(); ++c)
            if (const auto &inner = data.cell(r, c).inner; inner && inner->rows() > 0 && inner->columns() > 0) {
                QTextCursor in = table->cellAt(r - from, c).lastCursorPosition();
                if (!data.cell(r, c).text.isEmpty())
                    in.insertBlock();
                insertRows(in, *inner, 0, inner->rows(), tableFormat(*inner));
            }
    at.movePosition(QTextCursor::End);
    return table;
}

} // namespace kv::reports
