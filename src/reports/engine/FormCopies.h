#pragma once
// Places filled copies of a form on sheets of the output document: a
// fixed number of copies a sheet ("Экземпляров на листе"), or as many as
// the page height holds. A copy that does not fit starts a new sheet.
#include "PageSetup.h"

class QTextDocument;

namespace kv::reports {

class FormCopies {
public:
    // perSheet below 1 counts as 1; byHeight measures the copies on the page.
    FormCopies(QTextDocument &output, int perSheet, bool byHeight, const PageSetup &page);

    // Appends a copy (its layout width may be changed to measure it).
    void place(QTextDocument &copy);
    int sheets() const { return sheets_; }
    int copies() const { return copies_; }

private:
    bool fits(QTextDocument &copy, double &height);

    QTextDocument &output_;
    int perSheet_;
    bool byHeight_;
    PageSetup page_;
    int onSheet_ = 0;
    double usedMm_ = 0;
    int sheets_ = 0;
    int copies_ = 0;
};

} // namespace kv::reports
