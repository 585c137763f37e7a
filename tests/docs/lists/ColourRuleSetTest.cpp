// Colour rules applied to the cells of real payment orders: which rule
// decides, column-bound rules, and conditions the engine cannot use.
#include "ColourRuleSet.h"
#include "ColourRulesText.h"
#include "FormsLookup.h"
#include "ListSettingsService.h"
#include "ListsRoot.h"

#include <gtest/gtest.h>

using kv::docs::CellLook;
using kv::docs::ColourRuleSet;
using kv::docs::ColourRulesText;

namespace {

// Builds one rule line in the stored text form, with the colour as a decimal number; for example
// rule("big", "SUM > 1000", 0, 0x00FF00) writes Color="65280" and Bold=false.
QString rule(const QString &name, const QString &condition, int column, int colour, bool bold = false)
{
    return QStringLiteral("Name=\"%1\", Condition=\"%2\", Column=%3, Color=\"%4\", Font=\"0\", Srift=\"\", "
                          "Size=\"9\", Bold=%5;\r\n")
        .arg(name, condition)
        .arg(column)
        .arg(colour)
        .arg(bold ? QStringLiteral("true") : QStringLiteral("false"));
}

// Three orders are added; the tests treat record 1 as neither executed nor large, record 2 as
// executed and over a million, and record 3 as executed with P4 filled.
class ColourRuleSetTest : public kvtest::ListsRoot {
protected:
    void SetUp() override
    {
        ListsRoot::SetUp();
        addOrders({{1, 100, false, QString()}, {2, 2000000, true, QString()},
            {3, 500, true, QStringLiteral("18201061201010000510")}});
        pp = open(QStringLiteral("PP"));
        pp->setNaturalOrder();
    }

    // The background each shown column 1..3 of the order gets.
    std::vector<QColor> look(ColourRuleSet &set, uint32_t recNo)
    {
        pp->go(recNo);
        std::vector<QColor> colours;
        for (int column = 1; column <= 3; ++column) {
            CellLook cell;
            // Each cell starts white, so a cell that no rule touches reads back white.
            cell.background = Qt::white;
            set.apply(*pp, column, cell);
            colours.push_back(cell.background);
        }
        return colours;
    }

    std::unique_ptr<kv::dbf::Table> pp;
};

} // namespace

TEST_F(ColourRuleSetTest, TheDeliveredRulesColourTheOrders)
{
    ColourRuleSet set;
    QStringList reported;
    set.setErrorReport([&](const QString &m) { reported << m; });
    // The delivered PP rules are loaded: a base rule and two conditional ones, three in all.
    ASSERT_TRUE(set.load(dm->listSettings().forms(), QStringLiteral("PP"), 0, *pp, QFont()));
    EXPECT_EQ(set.ruleCount(), 3);
    // The default look takes its size from the base rule's Size of 9.
    EXPECT_EQ(set.defaultLook().font.pointSize(), 9);

    pp->go(2); // executed, over a million: the sum column is bold dark red
    CellLook sumCell;
    // Record 2, column 3: the sum rule gives a bold font in colour 192, that is red 192.
    set.apply(*pp, 3, sumCell);
    EXPECT_TRUE(sumCell.changed);
    EXPECT_TRUE(sumCell.font.bold());
    EXPECT_EQ(sumCell.fontColour, QColor(192, 0, 0));
    CellLook numberCell;
    // Column 1 of the same record gets only the executed rule's background 14348258, since the sum
    // rule is bound to column 3.
    set.apply(*pp, 1, numberCell);
    EXPECT_EQ(numberCell.background, QColor(0xE2, 0xEF, 0xDA));
    EXPECT_FALSE(numberCell.font.bold());

    pp->go(1); // neither executed nor large: untouched
    CellLook plain;
    set.apply(*pp, 1, plain);
    EXPECT_FALSE(plain.changed);
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ColourRuleSetTest, LaterRulesWinAndColumnRulesStayInTheirColumn)
{
    ColourRuleSet set;
    // Worked through with red in the low byte: executed 0x0000FF is red, big 0x00FF00 is green,
    // and the column-2 rule 0xFF0000 is blue. Record 1 matches nothing and stays white; record 2
    // is executed and big, and the later green wins everywhere; record 3 is executed and small, so
    // it is red, with blue only in column 2 where P4 is filled.
    set.setLines(ColourRulesText::decode(QStringLiteral("Name=\"base\";\r\n") + rule("executed", "OK", 0, 0x0000FF)
                     + rule("big", "SUM > 1000", 0, 0x00FF00) + rule("budget column", "!empty(P4)", 2, 0xFF0000)),
        *pp);
    // Colour numbers carry red in the low byte.
    const QColor white(Qt::white), red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255);
    EXPECT_EQ(look(set, 1), (std::vector<QColor> {white, white, white}));
    EXPECT_EQ(look(set, 2), (std::vector<QColor> {green, green, green}));
    EXPECT_EQ(look(set, 3), (std::vector<QColor> {red, blue, red}));
    EXPECT_TRUE(set.errors().isEmpty());
}

TEST_F(ColourRuleSetTest, BadConditionsCountAsNotMetAndAreReportedOnce)
{
    ColourRuleSet set;
    QStringList reported;
    set.setErrorReport([&](const QString &m) { reported << m; });
    set.setLines(
        ColourRulesText::decode(QStringLiteral("Name=\"base\";\r\n") + rule("syntax", "OK .and. (", 0, 1)
            + rule("no field", "NOSUCH > 1", 0, 2) + rule("not logical", "SUM + 1", 0, 3)
            + rule("runtime", "left(SUM, 2) == 'x'", 0, 4) + rule("empty", "", 0, 5) + rule("good", "OK", 0, 0x00FF00)),
        *pp);
    // Three passes over every record make the same bad rules fail again and again, yet each of
    // them has to be reported only once.
    for (int pass = 0; pass < 3; ++pass) {
        for (uint32_t rec = 1; rec <= 3; ++rec) {
            const auto colours = look(set, rec);
            // Only "good" (OK) can colour: record 1 is not executed and stays white, the others
            // turn green, and no failing rule changes a cell.
            const QColor want = rec == 1 ? QColor(Qt::white) : QColor(0, 255, 0);
            for (const QColor &c : colours)
                EXPECT_EQ(c, want) << rec;
        }
    }
    // Syntax, missing field, non-logical at loading; the run-time fault at its first cell.
    ASSERT_EQ(reported.size(), 4) << reported.join(QLatin1Char('\n')).toStdString();
    // The empty condition is not reported, so the four reports are syntax, no field, not logical
    // and, last, runtime.
    EXPECT_TRUE(reported[0].contains(QStringLiteral("\"syntax\""))) << reported[0].toStdString();
    EXPECT_TRUE(reported[3].contains(QStringLiteral("\"runtime\""))) << reported[3].toStdString();
    EXPECT_EQ(set.errors(), reported);
}

// With no stored record for NONE, load fails, there is no default look, and apply leaves the cell
// unchanged.
TEST_F(ColourRuleSetTest, WithoutARecordThereIsNoLook)
{
    ColourRuleSet set;
    EXPECT_FALSE(set.load(dm->listSettings().forms(), QStringLiteral("NONE"), 0, *pp, QFont()));
    EXPECT_FALSE(set.hasDefaultLook());
    pp->go(2);
    CellLook cell;
    set.apply(*pp, 1, cell);
    EXPECT_FALSE(cell.changed);
}
