// A document written as RTF and read back keeps text, formats, lists,
// hyperlinks, pictures, page breaks and tables.
#include "DocumentDump.h"
#include "DocumentQueries.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "SampleDocument.h"
#include "TestSupport.h"
#include <QTextDocumentFragment>
#include <QTextList>
#include <gtest/gtest.h>

using namespace kv::reports;

namespace {

// Each test gets a fresh fixture: the sample document, its RTF, and the document read back from
// that RTF.
class RtfRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvtest::fillSampleDocument(doc);
        rtf = RtfWriter::write(doc);
        RtfReader::read(rtf, back);
    }
    QTextDocument doc;
    QTextDocument back;
    QByteArray rtf;
};

} // namespace

TEST_F(RtfRoundTrip, KeepsTheTextAndIsSevenBitClean)
{
    EXPECT_EQ(back.toPlainText(), doc.toPlainText());
    // Every byte must be below 0x80, so all non-ASCII text and pictures have to be written as
    // escapes or hex.
    for (char c : rtf)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80);
    // Stable: a second trip writes the same RTF.
    EXPECT_EQ(RtfWriter::write(back), rtf);
}

TEST_F(RtfRoundTrip, KeepsCharacterFormats)
{
    // Formats are looked up by text in the read-back document only; the original is not compared
    // format by format.
    const QTextCharFormat bold = kvtest::formatOf(back, QStringLiteral("Жирный"));
    EXPECT_EQ(bold.fontWeight(), QFont::Bold);
    EXPECT_EQ(bold.fontFamilies().toStringList(), QStringList {QStringLiteral("Times New Roman")});
    EXPECT_DOUBLE_EQ(bold.fontPointSize(), 10);
    EXPECT_TRUE(kvtest::formatOf(back, QStringLiteral("курсив")).fontItalic());
    EXPECT_TRUE(kvtest::formatOf(back, QStringLiteral("подчеркнутый")).fontUnderline());
    EXPECT_TRUE(kvtest::formatOf(back, QStringLiteral("зачеркнутый")).fontStrikeOut());
    const QTextCharFormat coloured = kvtest::formatOf(back, QStringLiteral("цветной"));
    EXPECT_EQ(coloured.foreground().color(), QColor(128, 0, 0));
    EXPECT_EQ(coloured.background().color(), QColor(255, 255, 0));
    EXPECT_EQ(kvtest::formatOf(back, QStringLiteral("2")).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    // A link whose target is not a URL keeps that bare text as its anchor href.
    const QTextCharFormat link = kvtest::formatOf(back, QStringLiteral("SUMMA"));
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), QStringLiteral("SUMMA"));
    const QTextCharFormat title = kvtest::formatOf(back, QStringLiteral("Платежное"));
    EXPECT_DOUBLE_EQ(title.fontPointSize(), 14);
    EXPECT_EQ(title.foreground().color(), QColor(0, 0, 255));
}

TEST_F(RtfRoundTrip, KeepsParagraphFormatsListsAndPageBreaks)
{
    EXPECT_EQ(kvtest::blockWith(back, QStringLiteral("Платежное")).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
        Qt::AlignHCenter);
    const QTextBlockFormat right = kvtest::blockWith(back, QStringLiteral("Справа")).blockFormat();
    EXPECT_TRUE(right.alignment() & Qt::AlignRight);
    EXPECT_DOUBLE_EQ(right.leftMargin(), 20);
    EXPECT_DOUBLE_EQ(right.rightMargin(), 10);
    EXPECT_DOUBLE_EQ(right.textIndent(), 15);
    EXPECT_DOUBLE_EQ(right.topMargin(), 4);
    EXPECT_DOUBLE_EQ(right.bottomMargin(), 6);
    EXPECT_EQ(right.background().color(), QColor(230, 230, 255));
    EXPECT_TRUE(kvtest::blockWith(back, QStringLiteral("Конец")).blockFormat().alignment() & Qt::AlignJustify);

    QTextList *bullets = kvtest::blockWith(back, QStringLiteral("маркер один")).textList();
    QTextList *numbers = kvtest::blockWith(back, QStringLiteral("первый")).textList();
    ASSERT_TRUE(bullets && numbers);
    EXPECT_EQ(bullets->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(numbers->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(kvtest::blockWith(back, QStringLiteral("маркер два")).textList(), bullets);
    EXPECT_EQ(kvtest::blockWith(back, QStringLiteral("второй")).textList(), numbers);

    EXPECT_TRUE(kvtest::blockWith(back, QStringLiteral("Вторая страница")).blockFormat().pageBreakPolicy()
        & QTextFormat::PageBreak_AlwaysBefore);
    // The sample holds three tables in document order: a top table, a table nested inside it, and
    // one after a page break.
    const auto tables = kvtest::tablesOf(back);
    ASSERT_EQ(tables.size(), 3);
    EXPECT_TRUE(tables[2]->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_FALSE(tables[0]->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
}

TEST_F(RtfRoundTrip, KeepsPictures)
{
    // Pictures are found by their object replacement character; the first one carries the expected
    // image format.
    const QTextCharFormat f = kvtest::formatOf(back, QString(QChar(0xFFFC)));
    ASSERT_TRUE(f.isImageFormat());
    const QTextImageFormat img = f.toImageFormat();
    EXPECT_DOUBLE_EQ(img.width(), 40);
    EXPECT_DOUBLE_EQ(img.height(), 20);
    // The image data is stored as a document resource under the format's name and is compared
    // after conversion to ARGB32.
    const QImage image = back.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
    EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32), kvtest::samplePicture());
}

TEST_F(RtfRoundTrip, KeepsTablesWithWidthsMergesShadingAndNesting)
{
    const auto tables = kvtest::tablesOf(back);
    ASSERT_EQ(tables.size(), 3);
    QTextTable *t = tables[0];
    ASSERT_EQ(t->rows(), 3);
    ASSERT_EQ(t->columns(), 4);
    const QList<QTextLength> widths = t->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 4);
    const double expected[] = {100, 150, 80, 120};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(widths[i].rawValue(), expected[i], 0.5) << i;
    EXPECT_EQ(t->cellAt(0, 0).columnSpan(), 2);
    // The row span starting at row 1 reaches the last row, so rows 1 and 2 share that cell.
    EXPECT_EQ(t->cellAt(1, 3).rowSpan(), 2);
    EXPECT_EQ(t->format().headerRowCount(), 1);
    EXPECT_EQ(tables[2]->format().headerRowCount(), 0);
    EXPECT_EQ(kvtest::cellText(t, 0, 0), QStringLiteral("Шапка 1-2"));
    EXPECT_EQ(kvtest::cellText(t, 1, 1), QStringLiteral("7701234567"));
    const QTextTableCellFormat shaded = t->cellAt(0, 2).format().toTableCellFormat();
    EXPECT_EQ(shaded.background().color(), QColor(255, 255, 0));
    EXPECT_DOUBLE_EQ(shaded.bottomBorder(), 3);
    EXPECT_EQ(shaded.bottomBorderStyle(), QTextFrameFormat::BorderStyle_Double);
    EXPECT_EQ(shaded.bottomBorderBrush().color(), QColor(255, 0, 0));
    // The table's border of 1 became a border on every cell side.
    EXPECT_DOUBLE_EQ(t->cellAt(1, 0).format().toTableCellFormat().leftBorder(), 1);

    QTextTable *nested = tables[1];
    EXPECT_EQ(nested->parentFrame(), t);
    EXPECT_EQ(nested->rows(), 1);
    EXPECT_EQ(nested->columns(), 2);
    EXPECT_EQ(kvtest::cellText(nested, 0, 1), QStringLiteral("н2"));
    // The nested table lies in the outer table's third row.
    EXPECT_EQ(t->cellAt(nested->firstPosition()).row(), 2);
}
