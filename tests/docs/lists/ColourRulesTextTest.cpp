// The colour-rules text and colour numbers: the delivered rules, the written
// form, system colours kept through a round trip, damaged texts.
#include "ColourRulesText.h"
#include "ColourNumber.h"
#include "TestSupport.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

using kv::docs::ColourNumber;
using kv::docs::ColourRulesText;
using kv::docs::InfoColors;

namespace {

// The three delivered rules as stored: lines are separated by \r\n and the last has none; negative
// colour numbers are system colours.
const QString kDelivered = QStringLiteral(
    "Name=\"Основной шрифт и фон списка\", Condition=\"\", Column=0, Color=\"-16777211\", Font=\"-16777208\", "
    "Srift=\"\", Size=\"9\", Bold=false, Italic=false, UnderLine=false, StrikeOut=false;\r\n"
    "Name=\"Исполненные платежи\", Condition=\"OK\", Column=0, Color=\"14348258\", Font=\"0\", Srift=\"\", "
    "Size=\"9\", Bold=false, Italic=false, UnderLine=false, StrikeOut=false;\r\n"
    "Name=\"Сумма от 1 млн руб.\", Condition=\"SUM >= 1000000\", Column=3, Color=\"-16777211\", Font=\"192\", "
    "Srift=\"\", Size=\"9\", Bold=true, Italic=false, UnderLine=false, StrikeOut=false;");

} // namespace

TEST(ColourNumber, RedInTheLowByteAndSystemColoursFromThePalette)
{
    // Red sits in the low byte: 10485760 is 0xA00000, so blue is 160, and 14348258 is 0xDAEFE2,
    // which gives red E2, green EF and blue DA.
    EXPECT_EQ(ColourNumber::toColour(192), QColor(192, 0, 0));
    EXPECT_EQ(ColourNumber::toColour(10485760), QColor(0, 0, 160));
    EXPECT_EQ(ColourNumber::toColour(14348258), QColor(0xE2, 0xEF, 0xDA));
    EXPECT_EQ(ColourNumber::fromColour(QColor(0xE2, 0xEF, 0xDA)), 14348258);
    const QPalette palette = QGuiApplication::palette();
    EXPECT_EQ(ColourNumber::toColour(-16777211), palette.color(QPalette::Base)); // window
    EXPECT_EQ(ColourNumber::toColour(-16777208), palette.color(QPalette::Text)); // window text
    EXPECT_EQ(ColourNumber::toColour(-16777203), palette.color(QPalette::Highlight)); // highlight
    EXPECT_EQ(ColourNumber::toColour(-16777201), palette.color(QPalette::Button)); // button face
    // A system index that the palette mapping does not know falls back to QPalette::Base.
    EXPECT_EQ(ColourNumber::toColour(-16777000), palette.color(QPalette::Base)); // unknown index
    // A stored system colour survives while the colour is unchanged.
    EXPECT_EQ(ColourNumber::keepOrReplace(-16777211, palette.color(QPalette::Base)), -16777211);
    // A changed colour is written as a plain number: (1, 2, 3) gives 1 + 2·256 + 3·65536 =
    // 0x030201.
    EXPECT_EQ(ColourNumber::keepOrReplace(-16777211, QColor(1, 2, 3)), 0x030201);
}

TEST(ColourRulesText, ReadsTheDeliveredRules)
{
    // The family comes from the base font because Srift is empty, while the size 9 is taken from
    // Size and overrides the 11.
    QFont base(QStringLiteral("DejaVu Sans"), 11);
    const auto rules = ColourRulesText::decode(kDelivered, base);
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0].comment, QStringLiteral("Основной шрифт и фон списка"));
    EXPECT_TRUE(rules[0].condition.isEmpty());
    EXPECT_EQ(rules[0].font.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(rules[0].font.pointSize(), 9);
    EXPECT_EQ(rules[1].condition, QStringLiteral("OK"));
    EXPECT_EQ(rules[1].background, QColor(0xE2, 0xEF, 0xDA));
    // Font="0" reads as black.
    EXPECT_EQ(rules[1].fontColour, QColor(Qt::black));
    EXPECT_EQ(rules[2].column, 3);
    EXPECT_TRUE(rules[2].font.bold());
    EXPECT_EQ(rules[2].fontColour, QColor(192, 0, 0));
}

TEST(ColourRulesText, RoundTripKeepsTheStoredText)
{
    // Written by the application's default font, read and written again unchanged.
    EXPECT_EQ(ColourRulesText::encode(ColourRulesText::decode(kDelivered)), kDelivered);
}

// Double quotes in a condition are written as single quotes; the background (10, 20, 30) is
// written as 10 + 20·256 + 30·65536 = 1971210.
TEST(ColourRulesText, ARuleWithColumnAndStylesReadsBackTheSame)
{
    InfoColors r;
    r.comment = QStringLiteral("OK");
    r.condition = QStringLiteral("OK .and. NAME_POL=\"ООО\"");
    r.column = 2;
    r.background = QColor(10, 20, 30);
    r.fontColour = QColor(200, 0, 0);
    r.font = QFont(QStringLiteral("Courier New"), 12);
    r.font.setBold(true);
    r.font.setStrikeOut(true);
    const QString line = ColourRulesText::encodeLine(r);
    EXPECT_EQ(line,
        QStringLiteral("Name=\"OK\", Condition=\"OK .and. NAME_POL='ООО'\", Column=2, Color=\"1971210\", "
                       "Font=\"200\", Srift=\"Courier New\", Size=\"12\", Bold=true, Italic=false, "
                       "UnderLine=false, StrikeOut=true;"));
    // A base line is put in front, because the first line read never keeps a condition; the rule
    // under test is back[1].
    const auto back = ColourRulesText::decode(QStringLiteral("Name=\"x\";\r\n") + line);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].condition, QStringLiteral("OK .and. NAME_POL='ООО'"));
    EXPECT_EQ(back[1].column, 2);
    EXPECT_EQ(back[1].background, r.background);
    EXPECT_EQ(back[1].fontColour, r.fontColour);
    EXPECT_EQ(back[1].font.family(), QStringLiteral("Courier New"));
    EXPECT_EQ(back[1].font.pointSize(), 12);
    EXPECT_TRUE(back[1].font.bold());
    EXPECT_TRUE(back[1].font.strikeOut());
    EXPECT_FALSE(back[1].font.italic());
}

TEST(ColourRulesText, LooseAndDamagedLines)
{
    const QFont base(QStringLiteral("DejaVu Sans"), 10);
    // The four rules come from the four non-empty lines. The first gets the base comment and
    // column 0 despite Column=5. An empty Name gets the default comment, Column=-3 becomes 0, and
    // Size 0 falls back to the base size 10. The unclosed quote and the text without pairs give
    // empty conditions.
    const auto rules = ColourRulesText::decode(QStringLiteral("\r\n"
                                                              "Condition=\"never on line 1\", Column=5;\r\n"
                                                              "\r\n"
                                                              "Name=\"\", Condition=\"OK\", Column=-3, Size=\"0\";\r\n"
                                                              "Name=\"unclosed, Condition=\"OK\r\n"
                                                              "garbage without pairs"),
        base);
    ASSERT_EQ(rules.size(), 4u);
    EXPECT_EQ(rules[0].comment, QStringLiteral("Основной шрифт и фон списка"));
    EXPECT_TRUE(rules[0].condition.isEmpty());
    EXPECT_EQ(rules[0].column, 0);
    EXPECT_EQ(rules[1].comment, QStringLiteral("Шрифт и фон списка при выполнении условия"));
    EXPECT_EQ(rules[1].column, 0);
    EXPECT_EQ(rules[1].font.pointSize(), 10);
    EXPECT_TRUE(rules[2].condition.isEmpty());
    EXPECT_TRUE(rules[3].condition.isEmpty());
    // An empty text gives no rules at all, not even a base rule.
    EXPECT_TRUE(ColourRulesText::decode(QString()).empty());
}
