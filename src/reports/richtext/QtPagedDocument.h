#pragma once
// Pages as Qt's own document layout breaks them: used for documents the
// page composer does not handle (lists, nested tables, text with inline
// pictures, frames). Owns a copy of the document laid out on the paper.
#include "PagedDocument.h"
#include <memory>

class QTextDocument;

namespace kv::reports {

class QtPagedDocument : public PagedDocument {
public:
    QtPagedDocument(std::unique_ptr<QTextDocument> laidOut, QSizeF pageSize, QMarginsF margins);
    ~QtPagedDocument() override;

    int pageCount() const override;
    void drawPage(QPainter &painter, int page) const override;

private:
    std::unique_ptr<QTextDocument> doc_;
};

} // namespace kv::reports
