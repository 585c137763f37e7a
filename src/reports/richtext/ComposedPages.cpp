/*
 * Paints pages that hold only placed items. Each paragraph is laid out again from its stored text,
 * formats and width whenever its page is drawn. drawPage paints in layers: fills, then text lines,
 * then images, then borders, so borders lie over everything. The line positions here must match
 * the ones used to give each PlacedText its fromY and toY, or lines would be dropped or drawn
 * twice across page breaks.
 */
#include "ComposedPages.h"

#include <QPainter>
#include <QTextBlockFormat>
#include <cmath>

namespace kv::reports {

double ParagraphText::layOut(QTextLayout &layout) const
{
    layout.setText(text);
    layout.setFont(font);
    layout.setFormats(formats);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    bool first = true;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        const double indent = first ? textIndent : 0;
        // Keeps the line width at least 1 when the first-line indent is as large as the width or
        // larger.
        line.setLineWidth(std::max(1.0, width - indent));
        line.setPosition(QPointF(indent, y));
        QTextBlockFormat rule;
        // With single height the rule is left at its default and the rounded natural height is
        // used. For example, ascent 11.2, descent 2.9 and leading 0 round up to 15, and a
        // proportional height of 150 turns that into 22.5.
        if (lineHeightType != QTextBlockFormat::SingleHeight)
            rule.setLineHeight(lineHeight, lineHeightType);
        // Whole pixels from line to line, leading included, as the editor
        // lays lines out.
        y += rule.lineHeight(std::ceil(line.ascent() + line.descent() + line.leading()), 1.0);
        first = false;
    }
    layout.endLayout();
    return y;
}

ComposedPages::ComposedPages(
    QSizeF pageSize, QMarginsF margins, std::vector<ParagraphText> paragraphs, std::vector<ComposedPage> pages)
    : PagedDocument(pageSize, margins)
    , paragraphs_(std::move(paragraphs))
    , pages_(std::move(pages))
{
}

void ComposedPages::drawPage(QPainter &painter, int index) const
{
    // An index outside the pages draws nothing.
    if (index < 0 || index >= pageCount())
        return;
    const ComposedPage &page = pages_[index];
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const PlacedFill &f : page.fills)
        painter.fillRect(f.rect, f.brush);
    painter.setPen(QPen(Qt::black));
    QTextLayout layout;
    // One layout is reused for every paragraph on the page, and each layOut call resets its text
    // and lines.
    layout.setCacheEnabled(false);
    for (const PlacedText &t : page.texts) {
        paragraphs_[t.paragraph].layOut(layout);
        // Lines whose tops fall outside [fromY, toY) belong to another page.
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            // The 0.01 margin keeps rounding from moving a line onto the wrong page. With fromY 0
            // and toY 300, tops 0 through 285 are drawn, and a line at 300 is left for the next
            // page.
            if (line.y() < t.fromY - 0.01 || line.y() >= t.toY - 0.01)
                continue;
            line.draw(&painter, t.origin);
        }
    }
    for (const PlacedImage &i : page.images)
        painter.drawImage(i.rect, i.image);
    for (const PlacedFill &b : page.borders)
        painter.fillRect(b.rect, b.brush);
    painter.restore();
}

} // namespace kv::reports
