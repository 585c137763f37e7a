// RTF from LibreOffice (converted from HTML and from a .docx the test
// writes) read by us; our RTF and .xlsx read by LibreOffice and compared
// with what we meant: text through PDF and pdftotext, table structure
// through HTML, cells through CSV.
#include "DocumentFile.h"
#include "DocumentQueries.h"
#include "LibreOffice.h"
#include "PlainTextExport.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "SampleDocument.h"
#include "ZipWriter.h"
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kv::reports;

namespace {

// The words of a text, sorted: programs lay out table cells and tab stops
// in their own reading order, but every word must arrive.
QString words(QString text)
{
    // U+FFFC is the character Qt puts in place of an inline object. Turning it into a space makes
    // it a word boundary instead of part of a word.
    text.replace(QChar(0xFFFC), QLatin1Char(' '));
    // Bullets (U+2022) count as separators together with whitespace, so list markers never become
    // words.
    static const QRegularExpression space(QStringLiteral("[\\s\\x{2022}]+"));
    QStringList w = text.split(space, Qt::SkipEmptyParts);
    // The tokens "1." and "2." are removed from both sides wherever they occur, so they never take
    // part in the comparison.
    w.removeAll(QStringLiteral("1."));
    w.removeAll(QStringLiteral("2."));
    // Sorting ignores order but keeps repeats, so a word that appears twice in one text must also
    // appear twice in the other.
    w.sort();
    return w.join(QLatin1Char(' '));
}

// A minimal document body with a centred bold title and a 3-column table whose grid is 2000, 3000
// and 1500 twips. Row 0 has a shaded cell spanning two columns and a cell that starts a vertical
// merge. Row 1's third cell continues that merge. A closing paragraph follows the table. The
// checks below expect exactly this structure back from the RTF.
const char kDocx[]
    = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
      "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>Реестр платежей</w:t></w:r></w:p>"
      "<w:tbl><w:tblPr><w:tblBorders><w:top w:val=\"single\" w:sz=\"4\"/><w:left w:val=\"single\" w:sz=\"4\"/>"
      "<w:bottom w:val=\"single\" w:sz=\"4\"/><w:right w:val=\"single\" w:sz=\"4\"/>"
      "<w:insideH w:val=\"single\" w:sz=\"4\"/><w:insideV w:val=\"single\" w:sz=\"4\"/></w:tblBorders></w:tblPr>"
      "<w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"1500\"/></w:tblGrid>"
      "<w:tr><w:tc><w:tcPr><w:tcW w:w=\"5000\" w:type=\"dxa\"/><w:gridSpan w:val=\"2\"/>"
      "<w:shd w:val=\"clear\" w:color=\"auto\" "
      "w:fill=\"FFFF00\"/></w:tcPr><w:p><w:r><w:t>Получатель</w:t></w:r></w:p></w:tc>"
      "<w:tc><w:tcPr><w:tcW w:w=\"1500\" w:type=\"dxa\"/><w:vMerge w:val=\"restart\"/></w:tcPr>"
      "<w:p><w:r><w:t>Сумма</w:t></w:r></w:p></w:tc></w:tr>"
      "<w:tr><w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>ИНН</w:t></w:r></w:p></w:tc>"
      "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>Наименование</w:t></w:r></w:p></w:tc>"
      "<w:tc><w:tcPr><w:tcW w:w=\"1500\" w:type=\"dxa\"/><w:vMerge/></w:tcPr><w:p/></w:tc></w:tr>"
      "</w:tbl><w:p><w:r><w:t>Конец</w:t></w:r></w:p></w:body></w:document>";

} // namespace

TEST(LibreOfficeInterop, ReadsRtfThatLibreOfficeWrites)
{
    if (!kvtest::haveLibreOffice())
        GTEST_SKIP() << "soffice is not installed (scripts/install-deps.sh installs it)";
    kvtest::ScratchDir dir;
    // The HTML has the same shape as the table in kDocx: a header spanning two columns and a cell
    // two rows high.
    kvtest::writeAll(dir.path(QStringLiteral("page.html")),
        "<html><head><meta charset=\"utf-8\"></head><body><p><b>Ведомость</b> платежей</p>"
        "<table border=\"1\"><tr><td colspan=\"2\">Шапка</td><td rowspan=\"2\">Итог</td></tr>"
        "<tr><td>один</td><td>два</td></tr></table><p>После таблицы</p></body></html>");
    // The package is assembled by hand. The content-types part gives the types of .rels and .xml
    // files and of the document part, and the root relationship points to word/document.xml.
    ZipWriter docx;
    docx.add(QStringLiteral("[Content_Types].xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
        "content-types\"><Default Extension=\"rels\" ContentType=\"application/"
        "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>");
    docx.add(QStringLiteral("_rels/.rels"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
        "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
        "officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    docx.add(QStringLiteral("word/document.xml"), QByteArray(kDocx));
    QString error;
    ASSERT_TRUE(docx.write(dir.path(QStringLiteral("register.docx")), &error)) << error.toStdString();

    // One soffice run converts both files. The outputs are named after the inputs' stems, page.rtf
    // and register.rtf. The soffice log is attached to the load failures below.
    const std::string log = kvtest::sofficeConvert(
        dir, {QStringLiteral("page.html"), QStringLiteral("register.docx")}, QStringLiteral("rtf:Rich Text Format"));

    {
        SCOPED_TRACE("from HTML");
        QTextDocument doc;
        ASSERT_TRUE(DocumentFile::load(dir.path(QStringLiteral("page.rtf")), doc, &error))
            << error.toStdString() << log;
        EXPECT_TRUE(doc.toPlainText().contains(QStringLiteral("Ведомость платежей")));
        EXPECT_EQ(kvtest::formatOf(doc, QStringLiteral("Ведомость")).fontWeight(), QFont::Bold);
        const auto tables = kvtest::tablesOf(doc);
        ASSERT_EQ(tables.size(), 1);
        QTextTable *t = tables[0];
        EXPECT_EQ(t->rows(), 2);
        // ASSERT, not EXPECT, because the cellAt calls below use column 2 and would be out of
        // range with fewer columns.
        ASSERT_EQ(t->columns(), 3);
        EXPECT_EQ(t->cellAt(0, 0).columnSpan(), 2);
        // The merged cell is looked up at its top position (0, 2); the row below holds only the
        // continuation.
        EXPECT_EQ(t->cellAt(0, 2).rowSpan(), 2);
        EXPECT_EQ(kvtest::cellText(t, 0, 0), QStringLiteral("Шапка"));
        EXPECT_EQ(kvtest::cellText(t, 0, 2), QStringLiteral("Итог"));
        EXPECT_EQ(kvtest::cellText(t, 1, 1), QStringLiteral("два"));
        EXPECT_TRUE(doc.toPlainText().contains(QStringLiteral("После таблицы")));
    }
    {
        SCOPED_TRACE("from DOCX");
        QTextDocument doc;
        ASSERT_TRUE(DocumentFile::load(dir.path(QStringLiteral("register.rtf")), doc, &error))
            << error.toStdString() << log;
        EXPECT_TRUE(
            kvtest::blockWith(doc, QStringLiteral("Реестр платежей")).blockFormat().alignment() & Qt::AlignHCenter);
        const auto tables = kvtest::tablesOf(doc);
        ASSERT_EQ(tables.size(), 1);
        QTextTable *t = tables[0];
        EXPECT_EQ(t->rows(), 2);
        ASSERT_EQ(t->columns(), 3);
        EXPECT_EQ(t->cellAt(0, 0).columnSpan(), 2);
        EXPECT_EQ(t->cellAt(0, 2).rowSpan(), 2);
        // The fill FFFF00 in kDocx must arrive as this RGB colour after passing through
        // LibreOffice's RTF.
        EXPECT_EQ(t->cellAt(0, 0).format().background().color(), QColor(255, 255, 0));
        EXPECT_EQ(kvtest::cellText(t, 1, 1), QStringLiteral("Наименование"));
        const QList<QTextLength> w = t->format().columnWidthConstraints();
        ASSERT_EQ(w.size(), 3);
        // A ratio is compared instead of absolute widths, because units may change on the way
        // through RTF. Here 2000/3000 ≈ 0.667, and anything from about 0.617 to 0.717 passes.
        EXPECT_NEAR(w[0].rawValue() / w[1].rawValue(), 2000.0 / 3000.0, 0.05);
    }
}

TEST(LibreOfficeInterop, LibreOfficeShowsOurRtfAsWeDo)
{
    if (!kvtest::haveLibreOffice() || !kvtest::havePdfToText())
        GTEST_SKIP() << "soffice or pdftotext is not installed (scripts/install-deps.sh installs them)";
    kvtest::ScratchDir dir;
    QTextDocument doc;
    kvtest::fillSampleDocument(doc);
    QString error;
    ASSERT_TRUE(DocumentFile::save(dir.path(QStringLiteral("ours.rtf")), DocumentKind::Rtf, doc, &error));
    const std::string pdfLog = kvtest::sofficeConvert(dir, {QStringLiteral("ours.rtf")}, QStringLiteral("pdf"));
    const QString text = kvtest::pdfText(dir.path(QStringLiteral("ours.pdf")));
    ASSERT_FALSE(text.isEmpty()) << pdfLog;
    // The expected words come from our own plain-text export of the same document, not from a
    // fixed list.
    EXPECT_EQ(words(text), words(PlainTextExport::text(doc))) << text.toStdString();
    // Two page breaks: three pages, the second and third starting where ours do.
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[1].trimmed().startsWith(QStringLiteral("Вторая страница")));
    EXPECT_TRUE(pages[2].trimmed().startsWith(QStringLiteral("Таблица с новой страницы")));

    // Table structure as LibreOffice sees it, through its HTML export.
    kvtest::sofficeConvert(dir, {QStringLiteral("ours.rtf")}, QStringLiteral("html"));
    const QString html = QString::fromUtf8(kvtest::readAll(dir.path(QStringLiteral("ours.html"))));
    // Captures the attribute text of every td tag in document order. A nested table's cells
    // therefore appear inside their outer cell's position.
    static const QRegularExpression cellRe(QStringLiteral("<td([^>]*)>"));
    QStringList spans;
    for (auto it = cellRe.globalMatch(html); it.hasNext();) {
        const QString attrs = it.next().captured(1);
        // The quote is optional, so both quoted and unquoted attribute values match.
        static const QRegularExpression span(QStringLiteral("(colspan|rowspan)=\"?(\\d+)"));
        QStringList s;
        for (auto m = span.globalMatch(attrs); m.hasNext();) {
            const auto mm = m.next();
            s << mm.captured(1) + mm.captured(2);
        }
        // A plain cell is recorded as "1". A spanning cell is recorded by its attributes, for
        // example "colspan2", or joined with commas when it has both.
        spans << (s.isEmpty() ? QStringLiteral("1") : s.join(QLatin1Char(',')));
    }
    // Ours: row 0 = [2 wide, shaded, plain], row 1 = [4 cells, the last 2 high],
    // row 2 = [cell with the nested 2 cells, 2 plain], then the one-cell table.
    const QStringList expected = {QStringLiteral("colspan2"), QStringLiteral("1"), QStringLiteral("1"),
        QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("rowspan2"), QStringLiteral("1"),
        QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")};
    // 13 entries: 3 in row 0, 4 in row 1, then 3 outer cells in row 2 (its fourth column is
    // covered by the rowspan) plus the 2 nested cells, and finally the one-cell table.
    EXPECT_EQ(spans, expected) << html.toStdString().substr(0, 3000);
    // The shading must survive as its hex colour. Case is ignored because the writer may use
    // either case.
    EXPECT_TRUE(html.contains(QStringLiteral("#ffff00"), Qt::CaseInsensitive));
}

TEST(LibreOfficeInterop, SpreadsheetExportOpensWithItsCells)
{
    if (!kvtest::haveLibreOffice())
        GTEST_SKIP() << "soffice is not installed (scripts/install-deps.sh installs it)";
    kvtest::ScratchDir dir;
    QTextDocument doc;
    kvtest::fillSampleDocument(doc);
    QString error;
    ASSERT_TRUE(DocumentFile::save(dir.path(QStringLiteral("report.xlsx")), DocumentKind::Xlsx, doc, &error))
        << error.toStdString();
    const std::string log = kvtest::sofficeConvert(dir, {QStringLiteral("report.xlsx")},
        QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true"));
    const QString csv = QString::fromUtf8(kvtest::readAll(dir.path(QStringLiteral("report.csv"))));
    ASSERT_FALSE(csv.isEmpty()) << log;
    // The text is split on line feeds only, so a quoted cell with a line break in it ends up
    // spread over two entries.
    const QStringList lines = csv.split(QLatin1Char('\n'));
    // The title sits in the first cell with three empty cells after it, which makes the exported
    // table 4 columns wide.
    EXPECT_EQ(lines.value(0), QStringLiteral("Платежное поручение № 15,,,"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Шапка 1-2,,Сумма,Дата"))) << csv.toStdString();
    // The sum is a number; the tax number and codes stay text as written.
    EXPECT_TRUE(lines.contains(QStringLiteral("ИНН,7701234567,1234.56,Две строки"))) << csv.toStdString();
    EXPECT_TRUE(
        lines.contains(QStringLiteral("\"Вложенная\nн1 н2\",Б,В,")) || csv.contains(QStringLiteral("Вложенная")))
        << csv.toStdString();
}
