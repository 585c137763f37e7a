#pragma once
// Pages put together by PageComposer: what each page shows, as positioned
// paragraphs, fills, border rules and pictures. Paragraph texts keep their
// formats and widths, and are laid out again when their page is painted:
// a page of a long report holds a few hundred of them, the whole report
// tens of thousands, which would be too many layouts to keep.
#include "PagedDocument.h"
#include <QBrush>
#include <QImage>
#include <QLineF>
#include <QPen>
#include <QRectF>
#include <QTextLayout>
#include <QTextOption>
#include <vector>

namespace kv::reports {

// A paragraph as it is laid out on paper.
struct ParagraphText {
    QString text;
    QList<QTextLayout::FormatRange> formats;
    QFont font;
    QTextOption option;
    double width = 0; // of the lines
    double textIndent = 0; // of the first line
    int lineHeightType = 0;
    double lineHeight = 0;

    // Lays the lines out from y = 0; returns the paragraph's height.
    double layOut(QTextLayout &layout) const;
};

struct PlacedText {
    int paragraph = 0;
    QPointF origin; // where the paragraph's (0,0) lands
    double fromY = 0, toY = 0; // the lines drawn: their tops in [fromY, toY)
};

struct PlacedFill {
    QRectF rect;
    QBrush brush;
};

struct PlacedImage {
    QRectF rect;
    QImage image;
};

struct ComposedPage {
    std::vector<PlacedFill> fills; // backgrounds, under the text
    std::vector<PlacedText> texts;
    std::vector<PlacedImage> images;
    std::vector<PlacedFill> borders; // over everything
};

class ComposedPages : public PagedDocument {
public:
    ComposedPages(
        QSizeF pageSize, QMarginsF margins, std::vector<ParagraphText> paragraphs, std::vector<ComposedPage> pages);

    int pageCount() const override { return int(pages_.size()); }
    void drawPage(QPainter &painter, int page) const override;

    const ComposedPage &page(int index) const { return pages_[index]; }
    const ParagraphText &paragraph(int index) const { return paragraphs_[index]; }

private:
    std::vector<ParagraphText> paragraphs_;
    std::vector<ComposedPage> pages_;
};

} // namespace kv::reports
