// Delimited lists and Name=Value lists.
#include "ListText.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace kv::common;

// Positions are 1-based and tokens are trimmed. Position 0, or one past the last token, gives an
// empty string.
TEST(TokenAt, TrimmedTokens)
{
    const QString text = QStringLiteral("a, b ,c");
    EXPECT_EQ(TokenAt(text, 1, QLatin1Char(',')), QStringLiteral("a"));
    EXPECT_EQ(TokenAt(text, 2, QLatin1Char(',')), QStringLiteral("b"));
    EXPECT_EQ(TokenAt(text, 3, QLatin1Char(',')), QStringLiteral("c"));
    EXPECT_EQ(TokenAt(text, 4, QLatin1Char(',')), QString());
    EXPECT_EQ(TokenAt(text, 0, QLatin1Char(',')), QString());
    // Blanks at the outer ends of the text are trimmed from the first and last tokens as well.
    EXPECT_EQ(TokenAt(QStringLiteral("  x;y  "), 2, QLatin1Char(';')), QStringLiteral("y"));
}

// TokenIndex returns the 1-based position of the first token equal to the search text without
// trimming, so " b" is found and "b" is not. 0 means not found. An empty search text matches the
// empty token between two commas, but an empty list gives 0.
TEST(TokenIndex, TokensComparedAsTheyStand)
{
    EXPECT_EQ(TokenIndex(QStringLiteral("a,b,c"), QStringLiteral("c"), QLatin1Char(',')), 3);
    EXPECT_EQ(TokenIndex(QStringLiteral("a, b,c"), QStringLiteral(" b"), QLatin1Char(',')), 2);
    EXPECT_EQ(TokenIndex(QStringLiteral("a, b,c"), QStringLiteral("b"), QLatin1Char(',')), 0);
    EXPECT_EQ(TokenIndex(QStringLiteral("a,,b"), QString(), QLatin1Char(',')), 2);
    EXPECT_EQ(TokenIndex(QString(), QString(), QLatin1Char(',')), 0);
}

// Names are matched without regard to case, Cyrillic included. A quoted value is taken whole,
// commas and semicolons inside it too. An absent name gives an empty string.
TEST(ParamValue, QuotedUnquotedAndUnendedPairs)
{
    const QString line = QStringLiteral("Name=\"Сумма, итог; всего\", Len=15, DEC=2, Type=\"N\";");
    EXPECT_EQ(ParamValue(line, QStringLiteral("NAME")), QStringLiteral("Сумма, итог; всего"));
    EXPECT_EQ(ParamValue(line, QStringLiteral("len")), QStringLiteral("15"));
    EXPECT_EQ(ParamValue(line, QStringLiteral("Dec")), QStringLiteral("2"));
    EXPECT_EQ(ParamValue(line, QStringLiteral("TYPE")), QStringLiteral("N"));
    EXPECT_EQ(ParamValue(line, QStringLiteral("INIT")), QString());
    // A pair without "," or ";" after it is not examined.
    EXPECT_EQ(ParamValue(QStringLiteral("A=1, B=2"), QStringLiteral("A")), QStringLiteral("1"));
    // "B=2" has no "," or ";" after it, so it is never examined even though the name exists.
    EXPECT_EQ(ParamValue(QStringLiteral("A=1, B=2"), QStringLiteral("B")), QString());
    // Unquoted values keep letters, digits and "-" only.
    EXPECT_EQ(ParamValue(QStringLiteral("DATE=01.02.2005;"), QStringLiteral("DATE")), QStringLiteral("01022005"));
    EXPECT_EQ(ParamValue(QStringLiteral("A=1;B=-2;"), QStringLiteral("B")), QStringLiteral("-2"));
    EXPECT_EQ(ParamValue(QStringLiteral("ИМЯ=Ёлка;"), QStringLiteral("имя")), QStringLiteral("Ёлка"));
}

// After trimming, only "true" in any letter case or "1" reads as true. "11", "T", "yes" and the
// empty string are false. BoolToText writes lower case.
TEST(TextToBool, TrueOrOne)
{
    for (const char *t : {"TRUE", "true", "True", "1", " true "})
        EXPECT_TRUE(TextToBool(QString::fromLatin1(t))) << t;
    for (const char *f : {"0", "yes", "", "T", "false", "11"})
        EXPECT_FALSE(TextToBool(QString::fromLatin1(f))) << f;
    EXPECT_EQ(BoolToText(true), QStringLiteral("true"));
    EXPECT_EQ(BoolToText(false), QStringLiteral("false"));
}
