#include "PageComposer.h"

#include "PageFlow.h"
#include "TableChunks.h"
#include <QFontMetricsF>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <algorithm>

namespace kv::reports {

namespace {

bool isTable(const QTextFrame::iterator &it)
{
    return !it.atEnd() && qobject_cast<QTextTable *>(it.currentFrame());
}

// Qt hides an empty paragraph standing right before or after a table (the
// one a table is inserted next to): it takes no room on the page.
bool hiddenNextToTable(const QTextBlock &block, bool afterTable, QTextFrame::iterator next)
{
    if (block.length() != 1)
        return false;
    if (afterTable)
        return true;
    const QTextBlockFormat f = block.blockFormat();
    return isTable(next) && !f.hasProperty(QTextFormat::BackgroundBrush);
}

} // namespace

PageFlow::PageFlow(const QTextDocument &doc, QSizeF pageSize, QMarginsF margins)
    : doc_(doc)
    , top_(margins.top())
    , bottom_(pageSize.height() - margins.bottom())
    , left_(margins.left())
    , width_(pageSize.width() - margins.left() - margins.right())
    , y_(margins.top())
{
    pages_.emplace_back();
    measure_.setCacheEnabled(false);
}

void PageFlow::newPage()
{
    pages_.emplace_back();
    y_ = top_;
}

void PageFlow::run()
{
    const QTextFrame *root = doc_.rootFrame();
    bool afterTable = false;
    // Space between paragraphs is the larger of the upper one's space after
    // and the lower one's space before; none above the first paragraph of
    // a page flow or a cell, none after the last, none next to a table.
    double bottomMargin = -1;
    for (auto it = root->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *frame = it.currentFrame()) {
            const auto *table = qobject_cast<QTextTable *>(frame);
            if (!table || frame->frameFormat().position() != QTextFrameFormat::InFlow)
                throw NotComposable {};
            // The pieces of a long table are placed as the one table they are.
            std::vector<const QTextTable *> pieces {table};
            for (auto next = it;;) {
                ++next;
                if (isTableJoint(next))
                    ++next;
                const auto *piece = qobject_cast<const QTextTable *>(next.atEnd() ? nullptr : next.currentFrame());
                if (!piece || !continuesTable(piece) || piece->columns() != table->columns())
                    break;
                pieces.push_back(piece);
                it = next;
            }
            composeTable(*this, pieces);
            afterTable = true;
            bottomMargin = -1;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        auto next = it;
        ++next;
        if (hiddenNextToTable(block, afterTable, next)) {
            afterTable = false;
            continue;
        }
        afterTable = false;
        if (!block.isVisible())
            continue;
        const QTextBlockFormat f = block.blockFormat();
        placeRootBlock(block, bottomMargin < 0 ? 0 : std::max(bottomMargin, f.topMargin()));
        bottomMargin = f.bottomMargin();
    }
}

void PageFlow::placeRootBlock(const QTextBlock &block, double gapAbove)
{
    const QTextBlockFormat f = block.blockFormat();
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        newPage();
    y_ += gapAbove;
    BlockPiece piece = layOutBlock(block, width_);
    const double x = left_ + piece.x;
    if (piece.paragraph < 0) {
        // A picture moves whole to the next page when it does not fit.
        if (y_ + piece.height > bottom_ && y_ > top_ + 0.5)
            newPage();
        if (piece.background.style() != Qt::NoBrush)
            page().fills.push_back({QRectF(x, y_, piece.width, piece.height), piece.background});
        page().images.push_back({piece.imageRect(x, y_), piece.image});
        y_ += piece.height;
    } else {
        // A paragraph breaks between lines: the lines that do not fit go on.
        // The lines are those layOutBlock left in measure_.
        double origin = y_;
        double from = 0;
        const int lines = measure_.lineCount();
        auto placePart = [&](double to) {
            if (to <= from)
                return;
            if (piece.background.style() != Qt::NoBrush)
                page().fills.push_back(
                    {QRectF(x, origin + from, piece.width, std::min(to, piece.height) - from), piece.background});
            page().texts.push_back({piece.paragraph, QPointF(x, origin), from, to});
        };
        for (int i = 0; i < lines; ++i) {
            const double lineTop = measure_.lineAt(i).y();
            const double lineBottom = i + 1 < lines ? measure_.lineAt(i + 1).y() : piece.height;
            if (origin + lineBottom > bottom_ && origin + lineTop > top_ + 0.5) {
                placePart(lineTop);
                newPage();
                origin = top_ - lineTop;
                from = lineTop;
            }
        }
        placePart(piece.height + 1);
        y_ = origin + piece.height;
    }
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter)
        newPage();
}

double PageFlow::stackBlocks(
    QTextFrame::iterator it, QTextFrame::iterator end, double width, std::vector<BlockPiece> &pieces)
{
    double y = 0;
    double bottomMargin = -1;
    for (; it != end && !it.atEnd(); ++it) {
        if (it.currentFrame())
            throw NotComposable {};
        const QTextBlock block = it.currentBlock();
        if (!block.isVisible())
            continue;
        const QTextBlockFormat f = block.blockFormat();
        y += bottomMargin < 0 ? 0 : std::max(bottomMargin, f.topMargin());
        BlockPiece piece = layOutBlock(block, width);
        piece.y = y;
        y += piece.height;
        bottomMargin = f.bottomMargin();
        pieces.push_back(std::move(piece));
    }
    return y;
}

BlockPiece PageFlow::layOutBlock(const QTextBlock &block, double width)
{
    const QTextBlockFormat f = block.blockFormat();
    if (block.textList() || f.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
        throw NotComposable {};
    BlockPiece piece;
    const double indent = f.leftMargin() + f.indent() * doc_.indentWidth();
    piece.x = indent;
    piece.width = std::max(1.0, width - indent - f.rightMargin());
    piece.background = f.background();
    piece.align = f.alignment() & Qt::AlignHorizontal_Mask;
    if (isPicture(block, &piece.image, &piece.imageSize)) {
        // An inline picture sits on the baseline: the line is the picture
        // and the font's descent below it.
        const QFont font = block.charFormat().font().resolve(doc_.defaultFont());
        piece.height = piece.imageSize.height() + QFontMetricsF(font).descent();
        return piece;
    }
    if (block.text().contains(QChar::ObjectReplacementCharacter))
        throw NotComposable {};
    piece.paragraph = addParagraph(block, f, piece.width);
    piece.height = paragraphs_[piece.paragraph].layOut(measure_);
    return piece;
}

int PageFlow::addParagraph(const QTextBlock &block, const QTextBlockFormat &f, double width)
{
    ParagraphText p;
    p.text = block.text();
    p.formats = block.textFormats();
    p.font = block.charFormat().font().resolve(doc_.defaultFont());
    p.option = doc_.defaultTextOption();
    p.option.setTextDirection(block.textDirection());
    if (f.hasProperty(QTextFormat::BlockAlignment))
        p.option.setAlignment(f.alignment());
    p.option.setTabs(f.tabPositions());
    if (f.nonBreakableLines())
        p.option.setWrapMode(QTextOption::ManualWrap);
    if (doc_.useDesignMetrics())
        p.option.setUseDesignMetrics(true);
    p.width = width;
    p.textIndent = f.textIndent();
    p.lineHeightType = f.lineHeightType();
    p.lineHeight = f.lineHeight();
    paragraphs_.push_back(std::move(p));
    return int(paragraphs_.size()) - 1;
}

double PageFlow::naturalWidth(const QTextBlock &block)
{
    const QTextBlockFormat f = block.blockFormat();
    if (block.text().contains(QChar::ObjectReplacementCharacter)) {
        QImage image;
        QSizeF size;
        if (!isPicture(block, &image, &size))
            throw NotComposable {};
        return size.width() + f.leftMargin() + f.rightMargin();
    }
    ParagraphText p;
    p.text = block.text();
    p.formats = block.textFormats();
    p.font = block.charFormat().font().resolve(doc_.defaultFont());
    p.option = doc_.defaultTextOption();
    p.option.setWrapMode(QTextOption::NoWrap);
    p.option.setTabs(f.tabPositions());
    p.width = 1e6;
    p.textIndent = f.textIndent();
    p.layOut(measure_);
    double widest = 0;
    for (int i = 0; i < measure_.lineCount(); ++i)
        widest = std::max(widest, measure_.lineAt(i).naturalTextWidth() + measure_.lineAt(i).x());
    return widest + f.leftMargin() + f.indent() * doc_.indentWidth() + f.rightMargin();
}

bool PageFlow::isPicture(const QTextBlock &block, QImage *image, QSizeF *size) const
{
    if (block.length() != 2 || block.text() != QString(QChar::ObjectReplacementCharacter))
        return false;
    const QTextCharFormat cf = block.begin().fragment().charFormat();
    if (!cf.isImageFormat())
        return false;
    const QTextImageFormat f = cf.toImageFormat();
    const QVariant res = doc_.resource(QTextDocument::ImageResource, QUrl(f.name()));
    QImage picture;
    if (res.canConvert<QImage>())
        picture = res.value<QImage>();
    if (picture.isNull() && res.canConvert<QPixmap>())
        picture = res.value<QPixmap>().toImage();
    if (picture.isNull() && res.canConvert<QByteArray>())
        picture.loadFromData(res.toByteArray());
    if (picture.isNull())
        return false;
    QSizeF s(f.width(), f.height());
    const QSizeF natural = picture.size();
    if (s.width() <= 0 && s.height() <= 0)
        s = natural;
    else if (s.width() <= 0)
        s.setWidth(natural.width() * s.height() / std::max(1.0, natural.height()));
    else if (s.height() <= 0)
        s.setHeight(natural.height() * s.width() / std::max(1.0, natural.width()));
    *image = picture;
    *size = s;
    return true;
}

std::unique_ptr<ComposedPages> PageComposer::compose(const QTextDocument &doc, QSizeF pageSize, QMarginsF margins)
{
    if (pageSize.width() <= margins.left() + margins.right() || pageSize.height() <= margins.top() + margins.bottom())
        return nullptr;
    try {
        PageFlow flow(doc, pageSize, margins);
        flow.run();
        return std::make_unique<ComposedPages>(pageSize, margins, flow.takeParagraphs(), flow.takePages());
    } catch (const NotComposable &) {
        return nullptr;
    }
}

} // namespace kv::reports
