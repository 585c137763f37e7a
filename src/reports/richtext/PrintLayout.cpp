#include "PrintLayout.h"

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

void PrintLayout::apply(QTextDocument &doc, const PageSetup &setup)
{
    const double dpi = documentDpi();
    const QPageLayout layout = setup.pageLayout();
    const QSizeF paper = layout.fullRectPoints().size() * (dpi / 72.0);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter) * (dpi / 25.4);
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

std::unique_ptr<QTextDocument> PrintLayout::paginate(const QTextDocument &doc, const PageSetup &setup)
{
    std::unique_ptr<QTextDocument> copy(doc.clone());
    copy->setUndoRedoEnabled(false);
    apply(*copy, setup);
    copy->documentLayout(); // lays out on first use
    return copy;
}

void PrintLayout::prepareDevice(QPagedPaintDevice &device, const PageSetup &setup)
{
    QPageLayout layout = setup.pageLayout();
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(QMarginsF());
    device.setPageLayout(layout);
}

} // namespace kv::reports
