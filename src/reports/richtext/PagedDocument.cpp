/*
 * Draws a PagedDocument's pages on a paged device. The painter is scaled once from document pixels
 * to the device, and each chosen page is drawn under a clip to the page rectangle. A new device
 * page is started before every page but the first.
 */
#include "PagedDocument.h"

#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>

namespace kv::reports {

QRectF PagedDocument::textArea() const
{
    return QRectF(QPointF(0, 0), pageSize_).marginsRemoved(margins_);
}

void PagedDocument::scaleTo(QPainter &painter, const QPagedPaintDevice &device) const
{
    // A zero or negative page size would divide by zero, so the painter is then left unscaled.
    if (pageSize_.width() > 0 && pageSize_.height() > 0)
        painter.scale(device.width() / pageSize_.width(), device.height() / pageSize_.height());
}

void PagedDocument::print(QPagedPaintDevice &device) const
{
    const int count = pageCount();
    if (count < 1 || pageSize_.width() <= 0 || pageSize_.height() <= 0)
        return;
    const QPageRanges ranges = device.pageRanges();
    QPainter painter(&device);
    if (!painter.isActive())
        return;
    scaleTo(painter, device);
    bool first = true;
    for (int page = 1; page <= count; ++page) {
        if (!ranges.isEmpty() && !ranges.contains(page))
            continue;
        if (!first)
            device.newPage();
        first = false;
        painter.save();
        painter.setClipRect(QRectF(QPointF(0, 0), pageSize_));
        drawPage(painter, page - 1);
        painter.restore();
    }
}

} // namespace kv::reports
