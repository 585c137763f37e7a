// Building report documents: paragraphs, tables from TableData with merges
// and colours, page breaks, pictures; inserting and appending documents.
#include "DocumentBuilder.h"
#include "DocumentMerge.h"
#include "DocumentQueries.h"
#include "SampleDocument.h"
#include <gtest/gtest.h>

using namespace kv::reports;

TEST(DocumentBuilder, WritesParagraphsTablesAndBreaks)
{
    QTextDocument doc;
    DocumentBuilder b(doc);
    b.addParagraph(QStringLiteral("Заголовок"), QTextCharFormat(), Qt::AlignHCenter);
    TableData t({100, 60});
    const int head = t.addRow();
    t.cell(head, 0).text = QStringLiteral("Итого на листе");
    t.cell(head, 0).background = QColor(255, 255, 200);
    t.merge(head, 0, 1, 2);
    const int row = t.addRow();
    t.cell(row, 1).text = QStringLiteral("12.50");
    t.cell(row, 1).align = Qt::AlignRight;
    b.addTable(t);
    b.addPageBreak();
    t.headerRows = 1;
    b.addTable(t);
    b.addParagraph(QStringLiteral("Подвал"));
    b.addPicture(kvtest::samplePicture());

    EXPECT_EQ(doc.begin().text(), QStringLiteral("Заголовок")); // the empty first block was used
    const auto tables = kvtest::tablesOf(doc);
    ASSERT_EQ(tables.size(), 2);
    QTextTable *first = tables[0];
    EXPECT_EQ(first->cellAt(0, 0).columnSpan(), 2);
    EXPECT_EQ(first->cellAt(0, 0).format().background().color(), QColor(255, 255, 200));
    EXPECT_EQ(kvtest::cellText(first, 1, 1), QStringLiteral("12.50"));
    QTextCursor cell = first->cellAt(1, 1).firstCursorPosition();
    EXPECT_TRUE(cell.blockFormat().alignment() & Qt::AlignRight);
    EXPECT_FALSE(first->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_TRUE(tables[1]->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_EQ(first->format().headerRowCount(), 0);
    EXPECT_EQ(tables[1]->format().headerRowCount(), 1);
    // "Подвал" takes the empty block after the second table.
    const QTextBlock footer = kvtest::blockWith(doc, QStringLiteral("Подвал"));
    EXPECT_EQ(footer.position(), tables[1]->lastPosition() + 1);
}

TEST(DocumentMerge, AppendAndInsertBringTablesAndPictures)
{
    QTextDocument part;
    kvtest::fillSampleDocument(part);
    QTextDocument out;
    DocumentBuilder(out).addParagraph(QStringLiteral("Начало"));
    DocumentMerge::append(out, part);
    DocumentMerge::append(out, part);
    EXPECT_EQ(kvtest::tablesOf(out).size(), 6);
    EXPECT_TRUE(out.toPlainText().startsWith(QStringLiteral("Начало\nПлатежное поручение")));
    EXPECT_TRUE(kvtest::blockWith(out, QStringLiteral("Платежное")).blockFormat().alignment() & Qt::AlignHCenter);
    const QTextImageFormat img = kvtest::formatOf(out, QString(QChar(0xFFFC))).toImageFormat();
    EXPECT_EQ(out.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>().convertToFormat(
                  QImage::Format_ARGB32),
              kvtest::samplePicture());

    QTextDocument target;
    target.setPlainText(QStringLiteral("до|после"));
    QTextCursor at(&target);
    at.setPosition(3);
    QTextDocument small;
    small.setPlainText(QStringLiteral("ВСТАВКА"));
    DocumentMerge::insert(at, small);
    EXPECT_EQ(target.toPlainText(), QStringLiteral("до|ВСТАВКАпосле"));
}
