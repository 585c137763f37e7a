#pragma once
// Putting one whole document into another, with its tables, lists and
// pictures: templates are filled in a work document and then inserted at
// the caret of, or appended to, the output document.
class QTextCursor;
class QTextDocument;

namespace kv::reports {

class DocumentMerge {
public:
    static void insert(QTextCursor &at, const QTextDocument &source);
    // pageBreakBefore: the appended document starts a new page.
    static void append(QTextDocument &target, const QTextDocument &source, bool pageBreakBefore = false);
};

} // namespace kv::reports
