// Pages put together by the page composer, held against Qt's own layout of
// the same document: the same number of pages and every row and paragraph
// on the same page. Documents the composer leaves to Qt go to Qt; a PDF
// of composed pages read by pdftotext shows each page's rows.
#include "PageComposer.h"
#include "ComposedPages.h"
#include "DocumentBuilder.h"
#include "LibreOffice.h"
#include "PdfExport.h"
#include "PrintLayout.h"
#include "QtPagedDocument.h"
#include "ReportSample.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "SampleDocument.h"
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace kv::reports;

namespace {

// Page of the first line of each paragraph, by its text, on composed pages.
std::map<QString, int> composedPages(const ComposedPages &pages)
{
    // Pages are scanned in order and emplace keeps the first entry, so a paragraph split over
    // pages maps to the page of its first piece, and of two paragraphs with the same text only the
    // earlier one is kept.
    std::map<QString, int> at;
    for (int p = 0; p < pages.pageCount(); ++p)
        for (const PlacedText &t : pages.page(p).texts)
            at.emplace(pages.paragraph(t.paragraph).text, p);
    return at;
}

// The same as Qt lays the document out on the same paper.
std::map<QString, int> qtPages(const QTextDocument &doc, const PageSetup &setup, int *pageCount)
{
    // The caller's document is const, so a clone owned here takes the paper settings, and the
    // caller's layout stays as it was.
    std::unique_ptr<QTextDocument> copy(doc.clone());
    PrintLayout::apply(*copy, setup);
    *pageCount = copy->pageCount();
    // Qt stacks the pages of a paginated document one below another, so dividing a y by the page
    // height gives the page index: with height 1000 a line at y 2350 gives int(2.35), page 2
    // counted from 0.
    const double height = copy->pageSize().height();
    std::map<QString, int> at;
    for (QTextBlock b = copy->begin(); b.isValid(); b = b.next()) {
        const QRectF r = copy->documentLayout()->blockBoundingRect(b);
        // A block with no laid-out lines gets an invalid line, and its offset below is 0.
        const QTextLine first = b.layout()->lineCount() > 0 ? b.layout()->lineAt(0) : QTextLine();
        // The first line's y inside the block is added, so the page counted is where the first
        // line sits, as composedPages records it, and not where the block's rectangle begins.
        const double top = r.top() + (first.isValid() ? first.y() : 0);
        // Like composedPages, emplace keeps the first of any paragraphs that share a text, so both
        // maps pick the same paragraph for the comparison.
        at.emplace(b.text(), int(top / height));
    }
    return at;
}

QTextCharFormat sized(double points)
{
    QTextCharFormat f;
    f.setFontPointSize(points);
    return f;
}

// 150 rows of the sample report, wrapped to fit the one-argument filler signature used by the test
// cases.
void registerOf(QTextDocument &doc)
{
    kvtest::fillReportDocument(doc, 150);
}

// The register through our RTF: the table comes back with collapsed
// borders drawn per cell side.
void registerThroughRtf(QTextDocument &doc)
{
    QTextDocument source;
    kvtest::fillReportDocument(source, 150);
    // The source stays a separate document, so the RTF read fills the target from empty.
    RtfReader::read(RtfWriter::write(source), doc);
}

// Paragraphs with space before and after, long enough to break between
// lines at the foot of a page, and explicit page breaks.
void spacedParagraphs(QTextDocument &doc)
{
    DocumentBuilder b(doc);
    for (int i = 0; i < 60; ++i) {
        // One explicit page break, before paragraph 41.
        if (i == 41)
            b.addPageBreak();
        QString text = QStringLiteral("Абзац %1.").arg(i);
        // Paragraphs get (i % 7) * 12 extra words, from none up to 72 at i = 6, so some are one
        // line and some run over several lines across a page foot.
        for (int w = 0; w < (i % 7) * 12; ++w)
            text += QStringLiteral(" слово");
        // Sizes cycle through 10, 11 and 12 points, so line heights differ from paragraph to
        // paragraph.
        b.addParagraph(text, sized(10 + i % 3));
    }
    QTextCursor c(&doc);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // Each block's own format is copied and changed, so its alignment and any page-break flag
        // survive the margins being set.
        QTextBlockFormat f = block.blockFormat();
        // Top margins cycle through 0, 4 and 8, bottom margins through 0 and 6, by block number.
        f.setTopMargin(block.blockNumber() % 3 * 4);
        f.setBottomMargin(block.blockNumber() % 2 * 6);
        // setBlockFormat acts on the block under the cursor, so the cursor is put at each block's
        // start in turn.
        c.setPosition(block.position());
        c.setBlockFormat(f);
    }
}

// A heading paragraph, a table with a page break before it, text after.
void tablesBetweenParagraphs(QTextDocument &doc)
{
    DocumentBuilder b(doc);
    for (int t = 0; t < 3; ++t) {
        b.addParagraph(QStringLiteral("Раздел %1").arg(t), sized(14), Qt::AlignHCenter);
        TableData table({60, 200, 120});
        // Sections get 40, 55 and 70 rows.
        for (int r = 0; r < 40 + t * 15; ++r) {
            const int row = table.addRow();
            table.cell(row, 0).text = QStringLiteral("%1-%2").arg(t).arg(r);
            // The middle cell repeats its text one to three times, so row heights vary within a
            // table.
            table.cell(row, 1).text = QStringLiteral("строка %1 раздела %2 ").arg(r).arg(t).repeated(1 + r % 3);
            table.cell(row, 2).text = QString::number(r * 10);
        }
        // Only the third table starts a new page; FillsPagesWithWholeTableRows exempts rows
        // starting "2-" from its fit check for that reason.
        table.pageBreakBefore = t == 2;
        // Only the second table has spacing between its cells.
        table.cellSpacing = t == 1 ? 2 : 0;
        b.addTable(table);
    }
    b.addParagraph(QStringLiteral("Конец документа"));
}

// Top and bottom of each paragraph on each page, in page coordinates.
struct Extent {
    double top, bottom;
    QString text;
};

// Turns each placed piece into its vertical span on the page, for checks of where rows end.
std::vector<std::vector<Extent>> extents(const ComposedPages &pages)
{
    std::vector<std::vector<Extent>> out(pages.pageCount());
    // One layout object is reused for every paragraph; layOut refills it each time.
    QTextLayout layout;
    for (int p = 0; p < pages.pageCount(); ++p)
        for (const PlacedText &t : pages.page(p).texts) {
            const double height = pages.paragraph(t.paragraph).layOut(layout);
            // The piece's range inside its paragraph is clamped to the paragraph: fromY 120 and
            // toY 400 in a 300-high paragraph give 120..300.
            const double from = std::max(0.0, t.fromY), to = std::min(height, t.toY);
            // The origin is taken as where the paragraph's own y 0 lands on the page, so a
            // continued piece's top is the origin plus fromY.
            out[p].push_back({t.origin.y() + from, t.origin.y() + to, pages.paragraph(t.paragraph).text});
        }
    return out;
}

} // namespace

TEST(PageComposer, BreaksParagraphsWhereQtDoes)
{
    QTextDocument doc;
    spacedParagraphs(doc);
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        PageSetup setup;
        setup.landscape = landscape;
        const auto paged = PrintLayout::paginate(doc, setup);
        // A null cast means paginate left the document to Qt and not to the composer.
        const auto *composed = dynamic_cast<const ComposedPages *>(paged.get());
        ASSERT_NE(composed, nullptr) << "left to Qt";
        int qtCount = 0;
        const auto expected = qtPages(doc, setup, &qtCount);
        EXPECT_EQ(composed->pageCount(), qtCount);
        // expected.at throws for a text Qt has no block for, which gtest reports as a failure of
        // the test.
        for (const auto &[text, page] : composedPages(*composed))
            EXPECT_EQ(page, expected.at(text)) << text.toStdString();
    }
}

// Qt lets a table row run over the page foot and continues its lines on
// the next page; a report keeps each row whole on one page. So tables are
// checked on their own terms: every row inside the text area, in order,
// once, and a page ends only when the next row would not fit.
TEST(PageComposer, FillsPagesWithWholeTableRows)
{
    const std::pair<const char *, std::function<void(QTextDocument &)>> cases[] = {
        {"register", registerOf},
        {"register through RTF", registerThroughRtf},
        {"tables between paragraphs", tablesBetweenParagraphs},
        {"long register in pieces", [](QTextDocument &d) { kvtest::fillReportDocument(d, 450); }},
        {"long register in pieces through RTF",
            [](QTextDocument &d) {
                QTextDocument source;
                kvtest::fillReportDocument(source, 450);
                RtfReader::read(RtfWriter::write(source), d);
            }},
    };
    // Each case is built afresh in each orientation.
    for (const auto &[name, fill] : cases)
        for (const bool landscape : {false, true}) {
            SCOPED_TRACE(std::string(name) + (landscape ? ", landscape" : ", portrait"));
            QTextDocument doc;
            fill(doc);
            PageSetup setup;
            setup.landscape = landscape;
            const auto paged = PrintLayout::paginate(doc, setup);
            const auto *composed = dynamic_cast<const ComposedPages *>(paged.get());
            ASSERT_NE(composed, nullptr) << "left to Qt";
            const QRectF area = composed->textArea();
            const auto pages = extents(*composed);
            QStringList order;
            for (size_t p = 0; p < pages.size(); ++p) {
                ASSERT_FALSE(pages[p].empty()) << "empty page " << p + 1;
                // lowest tracks the lowest bottom on the page, starting at the area's top.
                double lowest = area.top();
                for (const Extent &e : pages[p]) {
                    // The 0.01 allows for floating-point rounding at the edges of the text area.
                    EXPECT_GE(e.top, area.top() - 0.01) << e.text.toStdString();
                    EXPECT_LE(e.bottom, area.bottom() + 0.01) << e.text.toStdString();
                    lowest = std::max(lowest, e.bottom);
                    // Empty texts, such as blank cells, are left out here and from the expected
                    // list alike.
                    if (!e.text.isEmpty())
                        order << e.text;
                }
                // The row that opens the next page did not fit below this
                // one, unless a page break put it there.
                if (p + 1 < pages.size() && !pages[p + 1].front().text.startsWith(QStringLiteral("2-"))) {
                    const Extent &next = pages[p + 1].front();
                    // Cells whose tops lie within 0.5 of the first piece's top count as one row,
                    // and the row's bottom is the lowest of them.
                    double rowBottom = next.bottom; // of the cells beside it
                    for (const Extent &e : pages[p + 1])
                        if (std::abs(e.top - next.top) < 0.5)
                            rowBottom = std::max(rowBottom, e.bottom);
                    // Paddings, borders and spacing between rows take a few pixels more.
                    EXPECT_GT(rowBottom - area.top() + 10, area.bottom() - lowest)
                        << next.text.toStdString() << " would fit on page " << p + 1;
                }
            }
            // A second document filled the same way gives the expected order: the text of each
            // non-empty block in document order, cells included, which must match the order across
            // pages, so no row is lost, printed twice or moved.
            QTextDocument again;
            fill(again);
            QStringList expected;
            for (QTextBlock b = again.begin(); b.isValid(); b = b.next())
                if (!b.text().isEmpty())
                    expected << b.text();
            EXPECT_EQ(order, expected);
        }
}

namespace {

// A heading row over rows merged in pairs, as one table made through the
// cursor (241 rows), and through the report builder, which puts a long
// table in as pieces (501 rows).
void groupedRows(QTextDocument &doc, int rows)
{
    QTextCursor c(&doc);
    QTextTableFormat tf;
    // One heading row, which is expected to appear at the top of each page.
    tf.setHeaderRowCount(1);
    tf.setBorderCollapse(false);
    tf.setBorder(1);
    tf.setCellSpacing(0);
    // The first column is fixed at 200 and the second takes the rest.
    tf.setColumnWidthConstraints(
        {QTextLength(QTextLength::FixedLength, 200), QTextLength(QTextLength::VariableLength, 0)});
    QTextTable *t = c.insertTable(rows, 2, tf);
    t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("Шапка"));
    t->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("Сумма"));
    for (int r = 1; r < rows; ++r) {
        // (r + 1) / 2 gives rows 1 and 2 group 1, rows 3 and 4 group 2, matching the pairs merged
        // below.
        t->cellAt(r, 0).firstCursorPosition().insertText(QStringLiteral("Группа %1").arg((r + 1) / 2));
        t->cellAt(r, 1).firstCursorPosition().insertText(QStringLiteral("Строка %1").arg(r));
    }
    // Column 0 of rows r and r + 1 is merged; with 241 rows the last pair is 239 and 240, so no
    // row is left unpaired.
    for (int r = 1; r < rows; r += 2)
        t->mergeCells(r, 0, 2, 1);
}

void groupedRowsBuilt(QTextDocument &doc, int rows)
{
    TableData t({200, 200});
    for (int r = 0; r < rows; ++r) {
        const int row = t.addRow();
        t.cell(row, 0).text = r == 0 ? QStringLiteral("Шапка") : QStringLiteral("Группа %1").arg((r + 1) / 2);
        t.cell(row, 1).text = r == 0 ? QStringLiteral("Сумма") : QStringLiteral("Строка %1").arg(r);
    }
    // The r + 1 < rows guard keeps the last merge inside the table; with 501 rows it is rows 499
    // and 500.
    for (int r = 1; r + 1 < rows; r += 2)
        t.merge(r, 0, 2, 1);
    t.headerRows = 1;
    DocumentBuilder(doc).addTable(t);
}

} // namespace

TEST(PageComposer, RepeatsHeadingRowsAndKeepsMergedRowsTogether)
{
    for (const bool built : {false, true}) {
        SCOPED_TRACE(built ? "built in pieces" : "one table");
        // Both counts are odd, so the rows after the heading pair up exactly.
        const int rows = built ? 501 : 241;
        QTextDocument doc;
        if (built)
            groupedRowsBuilt(doc, rows);
        else
            groupedRows(doc, rows);
        const auto paged = PrintLayout::paginate(doc, PageSetup());
        const auto *composed = dynamic_cast<const ComposedPages *>(paged.get());
        ASSERT_NE(composed, nullptr);
        // At least three pages, so headings repeat and rows cross more than one page foot.
        ASSERT_GT(composed->pageCount(), 2);
        std::map<QString, int> rowPage;
        for (int p = 0; p < composed->pageCount(); ++p) {
            int headings = 0;
            for (const PlacedText &pt : composed->page(p).texts) {
                const QString &text = composed->paragraph(pt.paragraph).text;
                // A bool adds 0 or 1, counting the headings on this page.
                headings += text == QStringLiteral("Шапка");
                if (text.startsWith(QStringLiteral("Строка"))) {
                    // emplace returns false for a text already seen, that is, a row printed twice.
                    EXPECT_TRUE(rowPage.emplace(text, p).second) << "printed twice: " << text.toStdString();
                }
            }
            EXPECT_EQ(headings, 1) << "page " << p + 1;
        }
        // Every data row, all but the heading, was printed.
        ASSERT_EQ(int(rowPage.size()), rows - 1);
        // Both rows of each merged pair must be on the same page; the size check above makes sure
        // each key exists.
        for (int r = 1; r < rows; r += 2)
            EXPECT_EQ(rowPage[QStringLiteral("Строка %1").arg(r)], rowPage[QStringLiteral("Строка %1").arg(r + 1)])
                << "merged rows " << r << " and " << r + 1 << " split";
    }
}

TEST(PageComposer, LeavesToQtWhatItDoesNotHandle)
{
    const std::pair<const char *, std::function<void(QTextDocument &)>> cases[] = {
        {"lists, nested table, picture inside text", [](QTextDocument &d) { kvtest::fillSampleDocument(d); }},
        {"row taller than a page",
            [](QTextDocument &d) {
                QTextCursor c(&d);
                QTextTable *t = c.insertTable(1, 1);
                // One cell with 120 lines makes a single row taller than any page.
                t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("строка\n").repeated(120));
            }},
        {"floating frame",
            [](QTextDocument &d) {
                QTextCursor c(&d);
                QTextFrameFormat f;
                f.setPosition(QTextFrameFormat::FloatRight);
                c.insertFrame(f)->firstCursorPosition().insertText(QStringLiteral("врезка"));
            }},
    };
    for (const auto &[name, fill] : cases) {
        SCOPED_TRACE(name);
        QTextDocument doc;
        fill(doc);
        const PageSetup setup;
        // compose is called directly with a page size and margins and must decline each of these
        // with a null result.
        EXPECT_EQ(PageComposer::compose(doc, QSizeF(794, 1123), QMarginsF(76, 76, 76, 76)), nullptr);
        const auto paged = PrintLayout::paginate(doc, setup);
        // paginate then falls back to Qt's own pagination.
        EXPECT_NE(dynamic_cast<const QtPagedDocument *>(paged.get()), nullptr);
        EXPECT_GE(paged->pageCount(), 1);
    }
}

TEST(PageComposer, DrawsPicturesStandingOnTheirOwnLine)
{
    QTextDocument doc;
    DocumentBuilder b(doc);
    b.addParagraph(QStringLiteral("Подпись руководителя"));
    // The image is 60 by 30 pixels but is placed at 120 by 60, so the size checked below is the
    // placed size, not the pixel size.
    QImage red(60, 30, QImage::Format_RGB32);
    red.fill(QColor(220, 0, 0));
    b.addPicture(red, QSizeF(120, 60));
    const auto paged = PrintLayout::paginate(doc, PageSetup());
    const auto *composed = dynamic_cast<const ComposedPages *>(paged.get());
    ASSERT_NE(composed, nullptr);
    ASSERT_EQ(composed->page(0).images.size(), 1u);
    const QRectF at = composed->page(0).images.front().rect;
    EXPECT_EQ(at.size(), QSizeF(120, 60));
    EXPECT_NEAR(at.left(), composed->textArea().left(), 0.5);
    // The caption paragraph comes first, so the picture sits below the top of the text area.
    EXPECT_GT(at.top(), composed->textArea().top());

    QImage page(composed->pageSize().toSize(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    composed->drawPage(p, 0);
    // Painting is ended before the pixels are read back.
    p.end();
    // The centre of the reported rectangle must hold the fill colour, so the picture is drawn
    // where the page says it is.
    EXPECT_EQ(QColor(page.pixel(at.center().toPoint())), QColor(220, 0, 0));
}

TEST(PageComposer, PdfShowsEachPagesRowsAndHonoursPageRanges)
{
    if (!kvtest::havePdfToText())
        GTEST_SKIP() << "pdftotext is not installed (scripts/install-deps.sh installs it)";
    kvtest::ScratchDir dir;
    QTextDocument doc;
    kvtest::fillReportDocument(doc, 150);
    const auto paged = PrintLayout::paginate(doc, PageSetup());
    const auto *composed = dynamic_cast<const ComposedPages *>(paged.get());
    ASSERT_NE(composed, nullptr);
    const auto rows = composedPages(*composed);

    const QString whole = dir.path(QStringLiteral("whole.pdf"));
    QString error;
    ASSERT_TRUE(PdfExport::write(doc, PageSetup(), whole, &error)) << error.toStdString();
    // pdftotext ends each page with a form feed; SkipEmptyParts drops the empty piece after the
    // last one.
    const QStringList pages = kvtest::pdfText(whole).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), composed->pageCount());
    for (int i = 1; i <= 150; ++i) {
        const QString supplier = QStringLiteral("ООО \"Поставщик %1\"").arg(i);
        // rows.at throws if the composer placed no paragraph with that supplier's text.
        EXPECT_TRUE(pages[rows.at(supplier)].contains(supplier)) << supplier.toStdString();
    }

    const QString part = dir.path(QStringLiteral("part.pdf"));
    {
        // The writer is destroyed at the end of this block, which finishes the file before
        // pdftotext reads it.
        QPdfWriter writer(part);
        PrintLayout::prepareDevice(writer, PageSetup());
        QPageRanges second;
        // QPageRanges counts from 1, so page 2 is composed page 1, compared with pages[1] below.
        second.addPage(2);
        writer.setPageRanges(second);
        composed->print(writer);
    }
    const QStringList printed = kvtest::pdfText(part).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed.front(), pages[1]);
}
