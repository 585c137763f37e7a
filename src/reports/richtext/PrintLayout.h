#pragma once
// Pages of a document for printing, on the paper of a PageSetup with its
// margins and orientation; the editor's own document keeps its screen
// layout. Units stay the document's pixels, scaled to the device when
// the pages are drawn.
#include "PageSetup.h"
#include "PagedDocument.h"
#include <memory>

class QPagedPaintDevice;
class QTextDocument;

namespace kv::reports {

class PrintLayout {
public:
    // The pixels per inch of document units (the layout's default device).
    static double documentDpi();
    // Sets the page size and margins on the document itself.
    static void apply(QTextDocument &doc, const PageSetup &setup);
    // The document on pages. The pages keep what they show: the document
    // may change or go away afterwards.
    static std::unique_ptr<PagedDocument> paginate(const QTextDocument &doc, const PageSetup &setup);
    // The same through Qt's own document layout, for any document.
    static std::unique_ptr<PagedDocument> paginateWithQt(const QTextDocument &doc, const PageSetup &setup);
    // Prints a paginated document on a device whose margins are zero and
    // whose page layout matches the setup (QPrinter, QPdfWriter).
    static void prepareDevice(QPagedPaintDevice &device, const PageSetup &setup);
};

} // namespace kv::reports
