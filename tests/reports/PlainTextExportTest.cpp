// Text export: centred and right-aligned lines on 80 characters, tables as
// tab-separated lines, Windows-1251 and UTF-16 bytes.
#include "PlainTextExport.h"
#include "SampleDocument.h"
#include <QTextBlock>
#include <gtest/gtest.h>

using namespace kv::reports;

TEST(PlainTextExport, AlignsOnTheLineWidthAndFlattensTables)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat centre, right;
    centre.setAlignment(Qt::AlignHCenter);
    right.setAlignment(Qt::AlignRight);
    c.setBlockFormat(centre);
    c.insertText(QStringLiteral("Отчет"));
    // The second paragraph is right-aligned.
    c.insertBlock(right);
    c.insertText(QStringLiteral("стр. 1"));
    QTextBlockFormat rule;
    // A block carrying a full-width horizontal rule, exported as 80 dashes.
    rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
    c.insertBlock(rule);
    c.insertBlock(QTextBlockFormat());
    QTextTable *t = c.insertTable(2, 3);
    t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("Итого"));
    t->cellAt(0, 2).firstCursorPosition().insertText(QStringLiteral("10.00"));
    t->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("x"));
    // Merging the first two cells of row 0 leaves one cell, so the row is exported as "Итого", a
    // tab and "10.00".
    t->mergeCells(0, 0, 1, 2);
    c.movePosition(QTextCursor::End);
    // U+2028 is a line break inside a paragraph, exported as two lines.
    c.insertText(QStringLiteral("строка\x2028вторая"));

    const QStringList lines = PlainTextExport::text(doc).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines[0], QString(37, QLatin1Char(' ')) + QStringLiteral("Отчет")); // (80 - 5) / 2
    // Right alignment pads to the full width: 80 - 6 = 74 spaces.
    EXPECT_EQ(lines[1], QString(74, QLatin1Char(' ')) + QStringLiteral("стр. 1"));
    EXPECT_EQ(lines[2], QString(80, QLatin1Char('-')));
    EXPECT_EQ(lines[4], QStringLiteral("Итого\t10.00"));
    EXPECT_EQ(lines[5], QStringLiteral("\tx\t"));
    EXPECT_EQ(lines[6], QStringLiteral("строка"));
    EXPECT_EQ(lines[7], QStringLiteral("вторая"));
    // The last line also ends with CRLF.
    EXPECT_TRUE(PlainTextExport::text(doc).endsWith(QStringLiteral("вторая\r\n")));
}

TEST(PlainTextExport, EncodesIn1251AndUnicode)
{
    const QString text = QStringLiteral("Сумма № 5 €\r\n");
    EXPECT_EQ(PlainTextExport::encode(text, PlainTextExport::Encoding::Windows1251),
        QByteArray("\xD1\xF3\xEC\xEC\xE0 \xB9 5 \x88\r\n"));
    const QByteArray utf16 = PlainTextExport::encode(text, PlainTextExport::Encoding::Unicode);
    // The Unicode encoding starts with the UTF-16 little-endian byte order mark.
    EXPECT_TRUE(utf16.startsWith("\xFF\xFE"));
    // The bytes after the two-byte mark decode back to the same text.
    EXPECT_EQ(
        QString::fromUtf16(reinterpret_cast<const char16_t *>(utf16.constData() + 2), (utf16.size() - 2) / 2), text);
    // A character 1251 lacks becomes '?'.
    EXPECT_EQ(PlainTextExport::encode(QStringLiteral("漢"), PlainTextExport::Encoding::Windows1251), QByteArray("?"));
}
