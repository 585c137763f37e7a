#pragma once
// Tables a program builds for the output document (CREATETABLE and the
// cell functions), numbered from 1 in creation order. They live in the
// report engine's hidden work document; a printable-form field whose table
// number is n receives table n. Without an engine the list keeps a work
// document of its own.
#include <QPointer>
#include <QTextTable>
#include <memory>
#include <vector>

class QTextDocument;

namespace kv::lang {

class OutputTables {
public:
    OutputTables();
    ~OutputTables();

    // The engine's work document; null returns to the list's own one.
    void setDocument(QTextDocument *document);
    QTextDocument *document();

    // Appends a table of that size at the end of the document; its number.
    int create(int rows, int columns);
    // Table n (from 1), or null when there is no such table.
    QTextTable *table(int n) const;
    int count() const { return int(tables_.size()); }
    void clear();
    // Cells a program may still create (tables and inserted rows); -1, the
    // default, is no limit. A budget for untrusted input, like the
    // executor's step limit: building cells costs far more than a step.
    void setCellBudget(qint64 cells) { budget_ = cells; }
    // Takes cells from the budget; throws ERuntimeError when it runs out.
    void spendCells(qint64 cells);

    // The font size of the table text styles (SETVALUECELL); 0 unset.
    int textSize() const { return textSize_; }
    void setTextSize(int points) { textSize_ = points; }

private:
    QTextDocument *external_ = nullptr;
    std::unique_ptr<QTextDocument> own_;
    std::vector<QPointer<QTextTable>> tables_;
    int textSize_ = 0;
    qint64 budget_ = -1;
};

} // namespace kv::lang
