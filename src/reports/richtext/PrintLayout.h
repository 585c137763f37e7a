#pragma once
// Pages of a document for printing. The document is copied and the copy is
// laid out on the paper of a PageSetup with its margins and orientation;
// the editor's own document keeps its screen layout. Units stay the
// document's pixels, which QTextDocument::print scales to the device.
#include "PageSetup.h"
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
    // A paginated copy; its pageCount() is the number of printed pages.
    static std::unique_ptr<QTextDocument> paginate(const QTextDocument &doc, const PageSetup &setup);
    // Prints a paginated document on a device whose margins are zero and
    // whose page layout matches the setup (QPrinter, QPdfWriter).
    static void prepareDevice(QPagedPaintDevice &device, const PageSetup &setup);
};

} // namespace kv::reports
