#include "PrintLayout.h"

#include "PageComposer.h"
#include "QtPagedDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>

namespace kv::reports {

double PrintLayout::documentDpi()
{
    // The same rule QTextDocument uses for a layout without a paint device.
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            return qRound(screen->logicalDotsPerInchY());
    return 100;
}

namespace {

QSizeF paperOf(const PageSetup &setup)
{
    return setup.pageLayout().fullRectPoints().size() * (PrintLayout::documentDpi() / 72.0);
}

QMarginsF marginsOf(const PageSetup &setup)
{
    return setup.pageLayout().margins(QPageLayout::Millimeter) * (PrintLayout::documentDpi() / 25.4);
}

// A copy to lay out. QTextDocument::clone gives an empty document's
// paragraph format to the copy list membership included, and Qt then looks
// the list up in the copy, where it is not: a crash. Nothing of an empty
// document prints, so its copy is a fresh document.
std::unique_ptr<QTextDocument> copyOf(const QTextDocument &doc)
{
    if (!doc.isEmpty())
        return std::unique_ptr<QTextDocument>(doc.clone());
    auto copy = std::make_unique<QTextDocument>();
    copy->setDefaultFont(doc.defaultFont());
    return copy;
}

} // namespace

void PrintLayout::apply(QTextDocument &doc, const PageSetup &setup)
{
    const QSizeF paper = paperOf(setup);
    const QMarginsF margins = marginsOf(setup);
    doc.setPageSize(paper);
    doc.setDocumentMargin(0); // sets all four margins: before ours
    QTextFrameFormat root = doc.rootFrame()->frameFormat();
    root.setTopMargin(margins.top());
    root.setBottomMargin(margins.bottom());
    root.setLeftMargin(margins.left());
    root.setRightMargin(margins.right());
    root.setPadding(0);
    doc.rootFrame()->setFrameFormat(root);
}

std::unique_ptr<PagedDocument> PrintLayout::paginate(const QTextDocument &doc, const PageSetup &setup)
{
    if (auto pages = PageComposer::compose(doc, paperOf(setup), marginsOf(setup)))
        return pages;
    return paginateWithQt(doc, setup);
}

std::unique_ptr<PagedDocument> PrintLayout::paginateWithQt(const QTextDocument &doc, const PageSetup &setup)
{
    std::unique_ptr<QTextDocument> copy = copyOf(doc);
    copy->setUndoRedoEnabled(false);
    apply(*copy, setup);
    copy->documentLayout(); // lays out on first use
    return std::make_unique<QtPagedDocument>(std::move(copy), paperOf(setup), marginsOf(setup));
}

void PrintLayout::prepareDevice(QPagedPaintDevice &device, const PageSetup &setup)
{
    QPageLayout layout = setup.pageLayout();
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(QMarginsF());
    device.setPageLayout(layout);
}

} // namespace kv::reports
