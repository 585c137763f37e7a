// Building report documents: paragraphs, tables from TableData with merges
// and colours, page breaks, pictures; inserting and appending documents.
#include "DocumentBuilder.h"
#include "DocumentMerge.h"
#include "DocumentQueries.h"
#include "PlainTextExport.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "SampleDocument.h"
#include "TableChunks.h"
#include "TestSupport.h"
#include "XlsxExport.h"
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextTable>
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
    EXPECT_EQ(out.resource(QTextDocument::ImageResource, QUrl(img.name()))
                  .value<QImage>()
                  .convertToFormat(QImage::Format_ARGB32),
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

namespace {

// A register of `rows` body rows under two heading rows, the body rows
// 199 and 200 (counting from the first row) bound by a merged cell.
TableData longRegister(int rows)
{
    TableData t({60, 200});
    for (int r = 0; r < rows + 2; ++r) {
        const int row = t.addRow();
        t.cell(row, 0).text = r < 2 ? QStringLiteral("Шапка %1").arg(r) : QStringLiteral("%1").arg(r - 1);
        t.cell(row, 1).text = QStringLiteral("строка %1").arg(r);
    }
    t.merge(199, 1, 2, 1);
    t.headerRows = 2;
    return t;
}

} // namespace

// A long table goes in as pieces of whole rows, each after the first
// marked as its continuation; RTF, text and the spreadsheet see one table.
TEST(DocumentBuilder, LongTablesGoInPiecesThatReadAsOne)
{
    QTextDocument doc;
    DocumentBuilder b(doc);
    b.addParagraph(QStringLiteral("Реестр"));
    const TableData data = longRegister(450);
    QTextTable *first = b.addTable(data);
    b.addParagraph(QStringLiteral("Итого"));

    const auto pieces = kvtest::tablesOf(doc);
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(pieces[0], first);
    EXPECT_EQ(pieces[0]->rows(), 201); // the merged rows 199-200 stay together
    EXPECT_EQ(pieces[1]->rows(), 200);
    EXPECT_EQ(pieces[2]->rows(), 51);
    EXPECT_EQ(pieces[0]->format().headerRowCount(), 2);
    EXPECT_FALSE(continuesTable(pieces[0]));
    for (int i = 1; i < 3; ++i) {
        EXPECT_TRUE(continuesTable(pieces[i]));
        EXPECT_EQ(pieces[i]->format().headerRowCount(), 0);
        EXPECT_LT(pieces[i]->format().topMargin(), 0); // pulled up over the seam
    }
    EXPECT_EQ(pieces[0]->cellAt(199, 1).rowSpan(), 2);
    EXPECT_EQ(kvtest::cellText(pieces[1], 0, 0), QStringLiteral("200"));

    // Text: one line a row, no empty line between the pieces.
    const QStringList lines = PlainTextExport::text(doc).split(QStringLiteral("\r\n"));
    const qsizetype seam = lines.indexOf(QStringLiteral("200\tстрока 201")); // the second piece's first row
    ASSERT_GT(seam, 0);
    EXPECT_EQ(lines[seam - 1], QStringLiteral("199\t")); // under the merged cell
    EXPECT_EQ(lines.filter(QStringLiteral("\t")).size(), 452);
    EXPECT_FALSE(lines.mid(1, 452).contains(QString()));

    // RTF: the rows follow each other as one table, read back in pieces
    // again, all 452 rows there in order.
    const QByteArray rtf = RtfWriter::write(doc);
    QTextDocument back;
    RtfReader::read(rtf, back);
    const auto read = kvtest::tablesOf(back);
    int rows = 0;
    for (QTextTable *t : read) {
        EXPECT_EQ(continuesTable(t), t != read.front());
        rows += t->rows();
    }
    EXPECT_EQ(rows, 452);
    EXPECT_EQ(read.front()->format().headerRowCount(), 2);
    EXPECT_EQ(PlainTextExport::text(back), PlainTextExport::text(doc));

    // Spreadsheet: the title, 452 table rows and the total on rows 1 to 454.
    kvtest::ScratchDir dir;
    const QString xlsx = dir.path(QStringLiteral("register.xlsx"));
    QString error;
    ASSERT_TRUE(XlsxExport::write(doc, xlsx, &error)) << error.toStdString();
    const QString sheet = QString::fromStdString(
        kvtest::run("python3 -c 'import sys, zipfile; "
                    "sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(\"xl/worksheets/sheet1.xml\").decode())' "
            + kvtest::quote(xlsx)));
    QList<int> sheetRows;
    static const QRegularExpression rowRe(QStringLiteral("<row r=\"(\\d+)\""));
    for (auto m = rowRe.globalMatch(sheet); m.hasNext();)
        sheetRows << m.next().captured(1).toInt();
    ASSERT_EQ(sheetRows.size(), 454) << sheet.left(300).toStdString();
    EXPECT_EQ(sheetRows.front(), 1);
    EXPECT_EQ(sheetRows.back(), 454);
}

// The printed order's cells carry the raised numbers of its fields; the
// spreadsheet gets the values alone.
TEST(XlsxExportTest, FieldNumbersOfAFormAreLeftOutOfItsCells)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextTable *table = c.insertTable(1, 2);
    QTextCharFormat raised;
    raised.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    const std::pair<const char *, const char *> cells[] = {{"7", " 12345-67"}, {"9", " 40702810938000012345"}};
    for (int i = 0; i < 2; ++i) {
        QTextCursor in = table->cellAt(0, i).firstCursorPosition();
        in.insertText(QString::fromUtf8(cells[i].first), raised);
        in.insertText(QString::fromUtf8(cells[i].second), QTextCharFormat());
    }
    kvtest::ScratchDir dir;
    const QString xlsx = dir.path(QStringLiteral("order.xlsx"));
    QString error;
    ASSERT_TRUE(XlsxExport::write(doc, xlsx, &error)) << error.toStdString();
    const QString all = QString::fromStdString(
        kvtest::run("python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                    "sys.stdout.write(\"\".join(z.read(n).decode() for n in z.namelist() if n.endswith(\".xml\")))' "
            + kvtest::quote(xlsx)));
    EXPECT_TRUE(all.contains(QStringLiteral(">12345-67<"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral(">40702810938000012345<")));
    EXPECT_FALSE(all.contains(QStringLiteral("7 12345-67")));
}
