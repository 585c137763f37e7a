#pragma once
// The state of PageComposer while it fills pages: the pages so far, the
// paragraphs they show, and where on the current page the next item goes.
// Tables are placed by TableComposer through the same state.
#include "ComposedPages.h"
#include <QTextBlock>
#include <vector>

class QTextDocument;
class QTextTable;

namespace kv::reports {

// Thrown when the document holds something the composer leaves to Qt.
struct NotComposable { };

// A block inside a table cell or on the page, laid out at a given width.
struct BlockPiece {
    int paragraph = -1; // into the paragraphs, or -1 for a picture
    QImage image;
    QSizeF imageSize;
    double x = 0; // left edge, from the column's left edge
    double y = 0; // top, from the top of the cell's content
    double width = 0; // the block's width
    double height = 0;
    QBrush background;
    Qt::Alignment align = Qt::AlignLeft;

    // Where a picture stands when the block's left edge is at x.
    QRectF imageRect(double x, double top) const
    {
        if (align & Qt::AlignHCenter)
            x += (width - imageSize.width()) / 2;
        else if (align & Qt::AlignRight)
            x += width - imageSize.width();
        return QRectF(QPointF(x, top), imageSize);
    }
};

class PageFlow {
public:
    PageFlow(const QTextDocument &doc, QSizeF pageSize, QMarginsF margins);

    // Places the root frame's paragraphs and tables.
    void run();

    std::vector<ParagraphText> takeParagraphs() { return std::move(paragraphs_); }
    std::vector<ComposedPage> takePages() { return std::move(pages_); }

    // For tables.
    const QTextDocument &document() const { return doc_; }
    double y() const { return y_; }
    void setY(double y) { y_ = y; }
    double pageTop() const { return top_; }
    double pageBottom() const { return bottom_; }
    double left() const { return left_; }
    double width() const { return width_; }
    ComposedPage &page() { return pages_.back(); }
    void newPage();
    // Lays out the blocks of a cell (or any frame's run of blocks) at a
    // width; returns the height they take.
    double stackBlocks(
        QTextFrame::iterator begin, QTextFrame::iterator end, double width, std::vector<BlockPiece> &pieces);
    // The widest line of a block laid out without wrapping.
    double naturalWidth(const QTextBlock &block);

private:
    void placeRootBlock(const QTextBlock &block, double gapAbove);
    BlockPiece layOutBlock(const QTextBlock &block, double width);
    int addParagraph(const QTextBlock &block, const QTextBlockFormat &format, double width);
    bool isPicture(const QTextBlock &block, QImage *image, QSizeF *size) const;

    const QTextDocument &doc_;
    const double top_, bottom_, left_, width_;
    double y_;
    std::vector<ParagraphText> paragraphs_;
    std::vector<ComposedPage> pages_;
    QTextLayout measure_;
};

// Places one table, given as its pieces (see TableChunks.h), at the
// flow's position, breaking it between rows.
void composeTable(PageFlow &flow, const std::vector<const QTextTable *> &pieces);

} // namespace kv::reports
