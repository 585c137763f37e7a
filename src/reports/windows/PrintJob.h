#pragma once
// The laid-out pages of a document window and the printer they are laid
// out for. The document window makes it for its preview; the preview keeps
// it alive while it shows the pages, even after the document window closed.
#include "PagedDocument.h"
#include <QPrinter>
#include <memory>

namespace kv::reports {

struct PrintJob {
    QPrinter printer {QPrinter::HighResolution};
    std::unique_ptr<PagedDocument> pages;
};

} // namespace kv::reports
