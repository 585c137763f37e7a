#pragma once
// Lays an RtfModel into a QTextDocument: paragraphs with their formats,
// lists, pictures, and tables placed on a column grid made of every cell
// boundary the rows name, so that rows with different boundaries and
// merged cells keep their geometry.
#include "RtfModel.h"
#include <QHash>
#include <QTextCursor>

class QTextDocument;
class QTextList;

namespace kv::reports {

class RtfModelBuilder {
public:
    explicit RtfModelBuilder(QTextDocument &doc)
        : doc_(doc)
    {
    }
    void build(const RtfModel &model);

private:
    void emitBlocks(QTextCursor &cursor, const QList<RtfBlock> &blocks, bool inCell);
    void emitParagraph(QTextCursor &cursor, const RtfParagraph &p, bool freshBlock, bool firstInCell);
    void emitTable(QTextCursor &cursor, const RtfTable &table);

    QTextDocument &doc_;
    QHash<qint64, QTextList *> lists_; // by list id and level
    int lastListId_ = 0;
};

} // namespace kv::reports
