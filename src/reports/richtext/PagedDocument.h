#pragma once
// A document laid out on pages for printing, previewing and PDF export.
// Coordinates are the document's pixels with (0,0) at a page's corner;
// drawing on a device scales them to the device's resolution.
#include <QMarginsF>
#include <QSizeF>

class QPagedPaintDevice;
class QPainter;
class QRectF;

namespace kv::reports {

class PagedDocument {
public:
    PagedDocument(QSizeF pageSize, QMarginsF margins)
        : pageSize_(pageSize)
        , margins_(margins)
    {
    }
    virtual ~PagedDocument() = default;
    PagedDocument(const PagedDocument &) = delete;
    PagedDocument &operator=(const PagedDocument &) = delete;

    virtual int pageCount() const = 0;
    // Paints page `page` (0-based) with the painter in page coordinates.
    virtual void drawPage(QPainter &painter, int page) const = 0;

    QSizeF pageSize() const { return pageSize_; }
    QMarginsF margins() const { return margins_; }
    // The part of a page inside the margins.
    QRectF textArea() const;

    // Paints every page on a device whose page layout PrintLayout has
    // prepared; the device's page ranges, when set, choose the pages.
    void print(QPagedPaintDevice &device) const;
    // Scales a painter on a device page to page coordinates.
    void scaleTo(QPainter &painter, const QPagedPaintDevice &device) const;

private:
    QSizeF pageSize_;
    QMarginsF margins_;
};

} // namespace kv::reports
