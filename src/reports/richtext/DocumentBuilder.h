#pragma once
// Appends report content to a document: paragraphs, page breaks, tables
// and pictures. The report engine and the printable forms write their
// output through this.
#include "TableData.h"
#include <QImage>
#include <QTextCursor>
#include <QTextTableFormat>

class QTextDocument;
class QTextTable;

namespace kv::reports {

class DocumentBuilder {
public:
    // Continues at the end of the document.
    explicit DocumentBuilder(QTextDocument &doc);

    void addParagraph(
        const QString &text, const QTextCharFormat &format = QTextCharFormat(), Qt::Alignment align = Qt::AlignLeft);
    // The next paragraph or table starts a new page.
    void addPageBreak() { pendingBreak_ = true; }
    // Adds the table (a long one in pieces, see TableChunks.h); returns
    // the first piece.
    QTextTable *addTable(const TableData &table);
    void addPicture(const QImage &image, const QSizeF &size = QSizeF());

private:
    void startBlock(const QTextBlockFormat &format, const QTextCharFormat &charFormat);
    static QTextTableFormat tableFormat(const TableData &data);
    // Inserts rows [from, to) of data as a table at the cursor.
    static QTextTable *insertRows(
        QTextCursor &at, const TableData &data, int from, int to, const QTextTableFormat &format);

    QTextDocument &doc_;
    QTextCursor cursor_;
    bool fresh_ = false;
    bool pendingBreak_ = false;
};

} // namespace kv::reports
