// Padding, cutting, replacing, translating, letter case and wrapping.
#include "StringTools.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace kv::common;

// TrimText strips tabs, spaces and line breaks. PadLeft and PadRight fill up to the width and
// never cut longer text. PadLeftZeros puts the zeros after the minus and counts the sign in the
// width, so -5 in 4 is "-005". A zero or negative count gives an empty string, and RightPart
// returns the whole text when it is shorter than the count.
TEST(StringTools, TrimAndPad)
{
    EXPECT_EQ(TrimText(QStringLiteral("\t a b \r\n")), QStringLiteral("a b"));
    // The no-break space is a character of the text, not a blank to trim.
    EXPECT_EQ(TrimText(QString(QChar(0xA0)) + QLatin1Char('a')), QString(QChar(0xA0)) + QLatin1Char('a'));
    EXPECT_EQ(PadLeft(QStringLiteral("ab"), 5, QLatin1Char('*')), QStringLiteral("***ab"));
    EXPECT_EQ(PadRight(QStringLiteral("ab"), 5, QLatin1Char(' ')), QStringLiteral("ab   "));
    EXPECT_EQ(PadRight(QStringLiteral("abcdef"), 3, QLatin1Char(' ')), QStringLiteral("abcdef"));
    EXPECT_EQ(PadLeftZeros(42, 5), QStringLiteral("00042"));
    EXPECT_EQ(PadLeftZeros(-5, 4), QStringLiteral("-005"));
    EXPECT_EQ(PadLeftZeros(123456, 3), QStringLiteral("123456"));
    EXPECT_EQ(PadLeftBlanks(42, 5), QStringLiteral("   42"));
    EXPECT_EQ(RepeatChar(QLatin1Char('-'), 3), QStringLiteral("---"));
    EXPECT_EQ(RepeatChar(QLatin1Char('-'), 0), QString());
    EXPECT_EQ(RepeatChar(QLatin1Char('-'), -2), QString());
    EXPECT_EQ(RightPart(QStringLiteral("abcdef"), 2), QStringLiteral("ef"));
    EXPECT_EQ(RightPart(QStringLiteral("ab"), 5), QStringLiteral("ab"));
    EXPECT_EQ(RightPart(QStringLiteral("ab"), -1), QString());
}

// Positions are 1-based: (abcdef, 2, 3) removes "bcd" and puts "XY" in its place. A start past the
// end appends, and a count of 0 inserts before that position.
TEST(StringTools, ReplaceAt)
{
    EXPECT_EQ(ReplaceAt(QStringLiteral("abcdef"), 2, 3, QStringLiteral("XY")), QStringLiteral("aXYef"));
    EXPECT_EQ(ReplaceAt(QStringLiteral("abc"), 0, 1, QStringLiteral("X")), QStringLiteral("Xbc"));
    EXPECT_EQ(ReplaceAt(QStringLiteral("abc"), 10, 2, QStringLiteral("X")), QStringLiteral("abcX"));
    EXPECT_EQ(ReplaceAt(QStringLiteral("abc"), 2, 0, QStringLiteral("X")), QStringLiteral("aXbc"));
    // A long text keeps everything after the replaced span (a payment purpose
    // runs to 210 characters).
    const QString tail(150, QLatin1Char('t'));
    EXPECT_EQ(ReplaceAt(QStringLiteral("ab") + tail, 1, 2, QStringLiteral("X")), QStringLiteral("X") + tail);
}

// CountChar ignores blanks at the two ends, so only the inner space of "  a b  " counts.
// FindSubstring gives a 1-based position, or 0 for no match, a search text longer than the text,
// or an empty search text.
TEST(StringTools, CountFindTranslate)
{
    EXPECT_EQ(CountChar(QLatin1Char('a'), QStringLiteral("  banana  ")), 3);
    EXPECT_EQ(CountChar(QLatin1Char(' '), QStringLiteral("  a b  ")), 1);
    EXPECT_EQ(FindSubstring(QStringLiteral("b"), QStringLiteral("abc")), 2);
    EXPECT_EQ(FindSubstring(QStringLiteral("x"), QStringLiteral("abc")), 0);
    EXPECT_EQ(FindSubstring(QStringLiteral("abcd"), QStringLiteral("abc")), 0);
    EXPECT_EQ(FindSubstring(QString(), QStringLiteral("abc")), 0);
    // Each character found in the second list becomes the character at the same position in the
    // third. A character with no partner there is deleted, so "abcabc" with "abc"→"X" gives "XX".
    EXPECT_EQ(TranslateChars(QStringLiteral("абв"), QStringLiteral("аб"), QStringLiteral("AB")), QStringLiteral("ABв"));
    EXPECT_EQ(
        TranslateChars(QStringLiteral("abcabc"), QStringLiteral("abc"), QStringLiteral("X")), QStringLiteral("XX"));
}

// Words start after a blank or a hyphen. Their first letter is raised and the rest lowered,
// Cyrillic included, and the text is trimmed. ChangeCase mode 1 raises, 2 lowers and 3 is
// ProperCase. Modes 0 and 9 only trim.
TEST(StringTools, LetterCaseFollowsCyrillic)
{
    EXPECT_EQ(ProperCase(QStringLiteral("  иванов-петров иван  ")), QStringLiteral("Иванов-Петров Иван"));
    EXPECT_EQ(ProperCase(QStringLiteral("ООО РОМАШКА")), QStringLiteral("Ооо Ромашка"));
    EXPECT_EQ(ChangeCase(QStringLiteral(" ёлка "), 0), QStringLiteral("ёлка"));
    EXPECT_EQ(ChangeCase(QStringLiteral(" ёлка "), 1), QStringLiteral("ЁЛКА"));
    EXPECT_EQ(ChangeCase(QStringLiteral("ПРИВЕТ World"), 2), QStringLiteral("привет world"));
    EXPECT_EQ(ChangeCase(QStringLiteral("сумма прописью"), 3), QStringLiteral("Сумма Прописью"));
    EXPECT_EQ(ChangeCase(QStringLiteral(" Как есть "), 9), QStringLiteral("Как есть"));
}

// A break goes after a blank, comma or semicolon once the line, counting that character, is longer
// than the width. In the first case, "один " is exactly 5 and gets no break, while "один два " is
// 9 and does. In the second, an existing "\n" restarts the count, so "cdefgh " at 7 stays whole.
TEST(StringTools, WrapAtBreaks)
{
    EXPECT_EQ(WrapAtBreaks(QStringLiteral("один два три четыре"), 5), QStringLiteral("один два \nтри четыре"));
    EXPECT_EQ(WrapAtBreaks(QStringLiteral("ab\ncdefgh ij"), 7), QStringLiteral("ab\ncdefgh ij"));
    EXPECT_EQ(WrapAtBreaks(QStringLiteral("abcdefgh,ij;kl"), 3), QStringLiteral("abcdefgh,\nij;kl"));
    // No break is added after the last character.
    EXPECT_EQ(WrapAtBreaks(QStringLiteral("abcdefgh "), 3), QStringLiteral("abcdefgh "));
}
