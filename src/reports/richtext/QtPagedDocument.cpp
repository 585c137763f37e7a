/*
 * Draws the pages of a document that Qt has laid out as one tall strip, with the pages stacked top
 * to bottom.
 */
#include "QtPagedDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

namespace kv::reports {

QtPagedDocument::QtPagedDocument(std::unique_ptr<QTextDocument> laidOut, QSizeF pageSize, QMarginsF margins)
    : PagedDocument(pageSize, margins)
    , doc_(std::move(laidOut))
{
}

QtPagedDocument::~QtPagedDocument() = default;

int QtPagedDocument::pageCount() const
{
    return doc_->pageCount();
}

void QtPagedDocument::drawPage(QPainter &painter, int page) const
{
    const double height = pageSize().height();
    painter.save();
    // Example: on a 1000-pixel page, page 2 starts at strip height 2000. Shifting up by that
    // brings it to the origin, and the clip keeps drawing inside that band.
    painter.translate(0, -page * height);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = QRectF(0, page * height, pageSize().width(), height);
    ctx.palette.setColor(QPalette::Text, Qt::black);
    painter.setClipRect(ctx.clip, Qt::IntersectClip);
    doc_->documentLayout()->draw(&painter, ctx);
    painter.restore();
}

} // namespace kv::reports
