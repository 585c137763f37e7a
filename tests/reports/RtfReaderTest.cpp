// RTF as other programs write it: code pages, Unicode escapes, skipped
// destinations, fields, Word's nested tables, uneven row boundaries,
// merges, pictures, and damaged input.
#include "RtfReader.h"
#include "DocumentQueries.h"
#include "RichTextError.h"
#include "SampleDocument.h"
#include "TestSupport.h"
#include <QBuffer>
#include <QTextList>
#include <functional>
#include <gtest/gtest.h>

using namespace kv::reports;

namespace {

// Joins the text of each block with '|', giving the cases below a one-string picture of how the
// text was split into paragraphs.
QString blocksText(const QTextDocument &doc)
{
    QStringList parts;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        parts << b.text();
    return parts.join(QLatin1Char('|'));
}

// Returns the same document so a test can read and query it in one expression; no PageSetup is
// passed.
QTextDocument *readRtf(const char *rtf, QTextDocument &doc)
{
    RtfReader::read(QByteArray(rtf), doc);
    return &doc;
}

} // namespace

TEST(RtfReader, TextAsOtherWritersEncodeIt)
{
    struct Case {
        const char *what;
        const char *rtf;
        const char *blocks; // block texts joined by '|'
    };
    // Each case starts from a fresh document, and only the block texts are compared, not their
    // formats.
    const Case cases[] = {
        {"1251 bytes under a font without charset",
            "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}", "Привет"},
        {"charset 204 font in a 1252 file",
            "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset204 Arial;}{\\f1\\fcharset0 "
            "Arial;}}\\f0\\'c0\\f1\\'c0}",
            "АÀ"},
        {"unicode with one fallback", "{\\rtf1\\uc1 \\u1055?\\u1088?\\u-3913?}", "Пр\xEF\x82\xB7"},
        {"unicode with two fallback bytes", "{\\rtf1\\uc2 \\u1055\\'cf\\'cf x}", "П x"},
        {"fallback count is per group", "{\\rtf1{\\uc2 \\u1055\\'cf\\'cf}\\u1088?}", "Пр"},
        {"escapes and specials", "{\\rtf1 a\\{b\\}c\\\\d\\tab e\\emdash f\\~g\\-h\\_i}",
            "a{b}c\\d\te—f\xC2\xA0gh\xE2\x80\x91i"},
        {"line break stays in the paragraph", "{\\rtf1 a\\line b\\par c}",
            "a\xE2\x80\xA8"
            "b|c"},
        {"skipped destinations",
            "{\\rtf1{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}{\\*\\unknown x}{\\*\\generator g;}"
            "{\\header h}{\\footnote f}{\\pntext 1.}{\\listtext 2.}text}",
            "text"},
        {"page break splits", "{\\rtf1 a\\page b}", "a|b"},
        {"field result without link", "{\\rtf1{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} of 2}", "1 of 2"},
        {"line breaks in the source mean nothing", "{\\rtf1 ab\r\ncd\\par\r\nef}", "abcd|ef"},
        {"stray closing brace", "{\\rtf1 a}}b}", "a"},
        {"truncated file keeps its text", "{\\rtf1{\\b bold\\par plain", "bold|plain"},
        {"blank lines before the header", "\r\n {\\rtf1 x}", "x"},
    };
    // SCOPED_TRACE names the failing case, since all cases share one test.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument doc;
        RtfReader::read(QByteArray(c.rtf), doc);
        EXPECT_EQ(blocksText(doc), QString::fromUtf8(c.blocks));
    }
}

TEST(RtfReader, FormatsOfFieldsPagesAndHighlights)
{
    QTextDocument doc;
    // The first colour-table entry is empty, so \cf1 is red. \highlight7 cannot come from this
    // one-colour table, yet yellow is expected, so highlights use their own palette. The hyperlink
    // target comes from the field instruction and is set as the anchor of the result text.
    readRtf("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}"
            "{\\field{\\*\\fldinst{ HYPERLINK \"http://example.org/\" }}{\\fldrslt{\\ul\\cf1 link}}} "
            "{\\highlight7 hl}\\par\\pard\\qc\\b\\fs32 c\\page d}",
        doc);
    const QTextCharFormat link = kvtest::formatOf(doc, QStringLiteral("link"));
    EXPECT_EQ(link.anchorHref(), QStringLiteral("http://example.org/"));
    EXPECT_EQ(link.foreground().color(), QColor(255, 0, 0));
    EXPECT_FALSE(kvtest::formatOf(doc, QStringLiteral("hl")).isAnchor());
    EXPECT_EQ(kvtest::formatOf(doc, QStringLiteral("hl")).background().color(), QColor(255, 255, 0));
    const QTextBlock d = kvtest::blockWith(doc, QStringLiteral("d"));
    // \page gives the next block a page-break-before policy, not a separate page object.
    EXPECT_TRUE(d.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_EQ(d.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // \fs counts half-points: \fs32 is 16 points.
    EXPECT_DOUBLE_EQ(kvtest::formatOf(doc, QStringLiteral("d")).fontPointSize(), 16);
}

TEST(RtfReader, FontNamesInCyrillicAndWithAlternatives)
{
    QTextDocument doc;
    readRtf("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fnil\\fcharset204 \\u1064?\\u1088?\\u1080?\\u1092?\\u1090?;}"
            "{\\f1\\froman\\fcharset0 Liberation Serif{\\*\\falt Times New Roman};}{\\f2 \\'c0\\'f0\\'e8\\'e0\\'eb;}}"
            "\\f0 a\\f1 b\\f2 c}",
        doc);
    EXPECT_EQ(kvtest::formatOf(doc, QStringLiteral("a")).fontFamilies().toStringList(),
        QStringList {QStringLiteral("Шрифт")});
    EXPECT_EQ(kvtest::formatOf(doc, QStringLiteral("b")).fontFamilies().toStringList(),
        QStringList {QStringLiteral("Liberation Serif")});
    EXPECT_EQ(kvtest::formatOf(doc, QStringLiteral("c")).fontFamilies().toStringList(),
        QStringList {QStringLiteral("Ариал")});
}

TEST(RtfReader, WordListsAndPageSetup)
{
    QTextDocument doc;
    PageSetup page;
    // Dimensions are in twips, at 56.7 per millimetre: \margl567 is 10 mm, \margt1134 is 20 mm,
    // and \paperw16838 is 297 mm wide.
    RtfReader::read(
        "{\\rtf1\\paperw16838\\paperh11906\\margl567\\margr567\\margt1134\\margb1134\\landscape"
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}}\\listid7}"
        "{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid8}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}{\\listoverride\\listid8\\ls2}}"
        "\\pard\\ls1{\\listtext\\'b7\\tab}a\\par{\\listtext\\'b7\\tab}b\\par\\pard\\ls2{\\listtext 1.\\tab}c\\par}",
        doc, &page);
    EXPECT_EQ(blocksText(doc), QStringLiteral("a|b|c"));
    QTextList *bullets = kvtest::blockWith(doc, QStringLiteral("a")).textList();
    ASSERT_TRUE(bullets);
    EXPECT_EQ(bullets->format().style(), QTextListFormat::ListDisc);
    // Consecutive paragraphs under the same \ls join one QTextList rather than starting a new one.
    EXPECT_EQ(kvtest::blockWith(doc, QStringLiteral("b")).textList(), bullets);
    ASSERT_TRUE(kvtest::blockWith(doc, QStringLiteral("c")).textList());
    EXPECT_EQ(kvtest::blockWith(doc, QStringLiteral("c")).textList()->format().style(), QTextListFormat::ListDecimal);
    EXPECT_TRUE(page.landscape);
    EXPECT_NEAR(page.leftMm, 10, 0.01);
    EXPECT_NEAR(page.topMm, 20, 0.01);
    EXPECT_NEAR(page.paper.size(QPageSize::Millimeter).width(), 297, 0.1);
}

TEST(RtfReader, RowsWithDifferentBoundariesShareOneGrid)
{
    QTextDocument doc;
    // The two rows set different cell edges. The reader merges all edges into one grid, so a cell
    // that crosses a grid edge gets a column span.
    readRtf("{\\rtf1\\trowd\\cellx2000\\cellx4000\\pard\\intbl wide\\cell b\\cell\\row"
            "\\trowd\\cellx1000\\cellx4000\\pard\\intbl a\\cell long\\cell\\row\\pard after}",
        doc);
    const auto tables = kvtest::tablesOf(doc);
    ASSERT_EQ(tables.size(), 1);
    QTextTable *t = tables[0];
    ASSERT_EQ(t->columns(), 3); // edges 0, 1000, 2000, 4000
    // The first row's cell from 0 to 2000 covers two grid columns.
    EXPECT_EQ(t->cellAt(0, 0).columnSpan(), 2);
    EXPECT_EQ(kvtest::cellText(t, 0, 0), QStringLiteral("wide"));
    EXPECT_EQ(kvtest::cellText(t, 0, 2), QStringLiteral("b"));
    EXPECT_EQ(t->cellAt(1, 1).columnSpan(), 2);
    EXPECT_EQ(kvtest::cellText(t, 1, 1), QStringLiteral("long"));
    const QList<QTextLength> w = t->format().columnWidthConstraints();
    ASSERT_EQ(w.size(), 3);
    // Widths are in twips divided by 15, the twips per pixel at 96 dpi. The last column runs from
    // 2000 to 4000, so 2000 / 15 ≈ 133.33.
    EXPECT_NEAR(w[2].rawValue(), 2000 / 15.0, 0.01);
    // Text after the table, once \intbl is dropped by \pard, becomes an ordinary block outside the
    // table.
    EXPECT_EQ(kvtest::blockWith(doc, QStringLiteral("after")).text(), QStringLiteral("after"));
}

TEST(RtfReader, MergeFlagsShadingAndBorders)
{
    QTextDocument doc;
    // \clmgf/\clmrg merge across and \clvmgf/\clvmrg merge down. Merged-away cells are still
    // written with an empty \cell. Colour index 2 is the grey, and index 1 is blue, because entry
    // 0 is empty.
    readRtf(
        "{\\rtf1{\\colortbl;\\red0\\green0\\blue255;\\red200\\green200\\blue200;}"
        "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\clvmgf\\clcbpat2\\clbrdrb\\brdrdb\\brdrw30\\brdrcf1\\cellx3000"
        "\\pard\\intbl h\\cell\\cell v\\cell\\row"
        "\\trowd\\cellx1000\\cellx2000\\clvmrg\\cellx3000\\pard\\intbl x\\cell y\\cell\\cell\\row}",
        doc);
    QTextTable *t = kvtest::tablesOf(doc).value(0);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->rows(), 2);
    EXPECT_EQ(t->columns(), 3);
    EXPECT_EQ(t->cellAt(0, 0).columnSpan(), 2);
    EXPECT_EQ(t->cellAt(0, 2).rowSpan(), 2);
    EXPECT_EQ(kvtest::cellText(t, 0, 2), QStringLiteral("v"));
    EXPECT_EQ(kvtest::cellText(t, 1, 1), QStringLiteral("y"));
    const QTextTableCellFormat f = t->cellAt(0, 2).format().toTableCellFormat();
    EXPECT_EQ(f.background().color(), QColor(200, 200, 200));
    EXPECT_EQ(f.bottomBorderStyle(), QTextFrameFormat::BorderStyle_Double);
    // \brdrw30 is 30 twips, which is 2 at 15 twips per pixel.
    EXPECT_DOUBLE_EQ(f.bottomBorder(), 2);
    EXPECT_EQ(f.bottomBorderBrush().color(), QColor(0, 0, 255));
}

TEST(RtfReader, WordNestedTable)
{
    // As Word 2000 and later write a table inside a cell.
    QTextDocument doc;
    // Level 2 cells end with \nestcell, and the inner row's properties follow the cells inside
    // \nesttableprops. The {\nonesttables} group is for readers without nested tables and must add
    // nothing here. The outer row's \trowd comes after its cells, just before \row.
    readRtf("{\\rtf1\\trowd\\cellx3000\\cellx6000"
            "\\pard\\intbl\\itap1 before\\par"
            "\\pard\\intbl\\itap2 n1\\nestcell n2\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}"
            "{\\nonesttables\\par}"
            "\\pard\\intbl\\itap1 after\\cell right\\cell"
            "\\trowd\\cellx3000\\cellx6000\\row}",
        doc);
    const auto tables = kvtest::tablesOf(doc);
    ASSERT_EQ(tables.size(), 2);
    QTextTable *outer = tables[0];
    QTextTable *inner = tables[1];
    EXPECT_EQ(inner->parentFrame(), outer);
    EXPECT_EQ(outer->columns(), 2);
    EXPECT_EQ(inner->columns(), 2);
    EXPECT_EQ(kvtest::cellText(inner, 0, 1), QStringLiteral("n2"));
    EXPECT_EQ(kvtest::cellText(outer, 0, 1), QStringLiteral("right"));
    // The inner table sits between "before" and "after" in the first outer cell, so only the ends
    // of its text are checked.
    const QString first = kvtest::cellText(outer, 0, 0);
    EXPECT_TRUE(first.startsWith(QStringLiteral("before"))) << first.toStdString();
    EXPECT_TRUE(first.endsWith(QStringLiteral("after"))) << first.toStdString();
}

TEST(RtfReader, PicturesInHexAndBinaryWithTheAlternativeSkipped)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    kvtest::samplePicture().save(&buffer, "PNG");
    // Under \shppict the picture is read and the {\nonshppict} copy is skipped. The second picture
    // uses \bin with the exact byte count, so raw PNG bytes, braces included, must not be parsed
    // as RTF. \picwgoal1200 is 1200 twips, which gives width 80.
    const QByteArray rtf = "{\\rtf1 a{\\*\\shppict{\\pict\\pngblip\\picwgoal1200\\pichgoal600 " + png.toHex()
        + "}}{\\nonshppict{\\pict\\wmetafile8 0102}}b{\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png
        + "}c{\\pict\\wmetafile8\\picw10\\pich10 0102}}";
    QTextDocument doc;
    RtfReader::read(rtf, doc);
    QList<QTextImageFormat> images;
    // Walks the fragments of the first block and adds one entry per character, so two adjacent
    // pictures sharing a format still count twice.
    for (auto it = doc.begin().begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat())
            for (int i = 0; i < it.fragment().length(); ++i)
                images.append(it.fragment().charFormat().toImageFormat());
    ASSERT_EQ(images.size(), 2); // the metafiles are left out
    EXPECT_DOUBLE_EQ(images[0].width(), 80);
    // The \bin picture has no goal size, so a different width is expected.
    EXPECT_DOUBLE_EQ(images[1].width(), 40);
    EXPECT_EQ(doc.resource(QTextDocument::ImageResource, QUrl(images[1].name()))
                  .value<QImage>()
                  .convertToFormat(QImage::Format_ARGB32),
        kvtest::samplePicture());
    // Each picture takes one object replacement character; removing them leaves only the text.
    EXPECT_EQ(doc.toPlainText().remove(QChar(0xFFFC)), QStringLiteral("abc"));
}

TEST(RtfReader, RefusesWhatIsNotRtfAndLeavesTheDocumentAlone)
{
    const struct {
        const char *what;
        QByteArray data;
        const char *message;
    } cases[] = {
        {"plain text", "hello", "не является документом RTF"},
        {"empty", "", "не является документом RTF"},
        {"brace without rtf word", "{\\pard x}", "не является документом RTF"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument doc;
        // Text already in the document lets the test check that a refused read changes nothing.
        doc.setPlainText(QStringLiteral("старый текст"));
        try {
            RtfReader::read(c.data, doc);
            ADD_FAILURE() << "read without error";
        } catch (const RichTextError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
        // Checked whether or not the read threw, so a partial fill before the error would also
        // fail here.
        EXPECT_EQ(doc.toPlainText(), QStringLiteral("старый текст"));
    }
}
