#pragma once
// Breaks a report-like document into pages: paragraphs, pictures standing
// on their own line, and tables of paragraphs with merged cells, borders,
// shading and heading rows repeated on each page. Qt's document layout
// lays every table cell out twice and looks each one up in the document
// again while paginating, which makes a register of ten thousand rows take
// seconds; here each paragraph is laid out once, straight from its text
// and formats. A document with something this does not handle (lists,
// tables inside cells, pictures inside text, floating frames, a row taller
// than a page) gets no result, and Qt's own layout paginates it.
#include "ComposedPages.h"
#include <memory>

class QTextDocument;

namespace kv::reports {

class PageComposer {
public:
    // Sizes in the document's pixels.
    static std::unique_ptr<ComposedPages> compose(const QTextDocument &doc, QSizeF pageSize, QMarginsF margins);
};

} // namespace kv::reports
