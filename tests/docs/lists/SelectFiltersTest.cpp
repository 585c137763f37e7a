// Ready-made filters: the delivered ones of a kind, radio groups, the
// combined caption and expression, and applying them to real orders.
#include "SelectFilters.h"
#include "ListsRoot.h"

#include <gtest/gtest.h>

using kv::docs::FilterItem;
using kv::docs::SelectFilters;

namespace {

// Fixture loading the delivered filters of a kind from SELECT.
class SelectFiltersTest : public kvtest::ListsRoot {
protected:
    // SELECT is opened into the data module's TableSelect on every call, and the filters are
    // returned by value.
    SelectFilters loaded(const QString &kind)
    {
        dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("SELECT"), QStringLiteral("Sel1"), dm->TableSelect);
        SelectFilters f;
        f.load(dm->TableSelect, kind);
        return f;
    }

    static QStringList captions(const SelectFilters &f)
    {
        QStringList list;
        for (const FilterItem &i : f.items())
            list << i.caption;
        return list;
    }
};

// Five filters: two in group 1 and one in group 2, which exclude each other within their group,
// and two in group 0 that stand alone.
SelectFilters sample()
{
    SelectFilters f;
    f.setItems({{QStringLiteral("Исполненные"), QStringLiteral("OK"), 1},
        {QStringLiteral("Неисполненные"), QStringLiteral("!OK"), 1},
        {QStringLiteral("В бюджет"), QStringLiteral("!empty(P4)"), 2},
        {QStringLiteral("С НДС"), QStringLiteral("NDS>0"), 0},
        {QStringLiteral("Крупные"), QStringLiteral("SUM>1000"), 0}});
    return f;
}

} // namespace

// Two BANK records with NPP 0 are appended: one with FFIL false, which must not load, and one that
// must sort ahead of the delivered BANK filters.
TEST_F(SelectFiltersTest, LoadsTheKindsOfferedFiltersInOrder)
{
    // One record of the kind not offered as filter and one out of order.
    auto select = open(QStringLiteral("SELECT"));
    select->append();
    select->setText(QStringLiteral("ID"), QStringLiteral("BANK"));
    select->setInteger(QStringLiteral("NPP"), 0);
    select->setText(QStringLiteral("NAME"), QStringLiteral("Скрытый"));
    select->setText(QStringLiteral("EVAL"), QStringLiteral(".T."));
    select->setLogical(QStringLiteral("FFIL"), false);
    select->post();
    select->append();
    select->setText(QStringLiteral("ID"), QStringLiteral("BANK"));
    select->setInteger(QStringLiteral("NPP"), 0);
    select->setText(QStringLiteral("NAME"), QStringLiteral("Первый"));
    select->setText(QStringLiteral("EVAL"), QStringLiteral(".T."));
    select->setLogical(QStringLiteral("FFIL"), true);
    select->post();
    select.reset();

    const SelectFilters bank = loaded(QStringLiteral("BANK"));
    EXPECT_EQ(captions(bank),
        (QStringList {QStringLiteral("Первый"), QStringLiteral("Кредитные организации"),
            QStringLiteral("Подразделения Банка России и казначейства"), QStringLiteral("Банки Москвы")}));
    EXPECT_EQ(bank.items()[1].expression, QStringLiteral("left(KS,5)=='30101'"));
    EXPECT_EQ(bank.items()[1].group, 1);
    EXPECT_NE(bank.items()[1].recNo, 0u);
    EXPECT_EQ(loaded(QStringLiteral("PP")).items().size(), 9u);
    EXPECT_TRUE(loaded(QStringLiteral("NONE")).isEmpty());
    // Loading leaves no range set on TableSelect.
    EXPECT_FALSE(dm->TableSelect.hasRange());
}

TEST(SelectFilters, GroupsExcludeEachOtherAndTheChecksCombine)
{
    struct Case {
        std::vector<int> clicks;
        const char *caption, *expression;
    };
    // In the last case 4 checks Крупные, 0 checks Исполненные and 1 replaces it, while 9 and -1
    // are out of range and ignored; the caption follows item order, not click order.
    const Case cases[] = {
        {{}, "", ""},
        {{0}, "Исполненные", "(OK)"},
        {{0, 1}, "Неисполненные", "(!OK)"}, // same group: the second alone
        {{0, 0}, "", ""}, // a second click unchecks
        {{3, 4}, "С НДС+Крупные", "(NDS>0) .and. (SUM>1000)"},
        {{1, 2, 3}, "Неисполненные+В бюджет+С НДС", "(!OK) .and. (!empty(P4)) .and. (NDS>0)"},
        {{4, 0, 1, 9, -1}, "Неисполненные+Крупные", "(!OK) .and. (SUM>1000)"},
    };
    // Each case starts from a fresh sample with nothing checked.
    for (const Case &c : cases) {
        SelectFilters f = sample();
        for (int i : c.clicks)
            f.toggle(i);
        EXPECT_EQ(f.caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(f.expression(), QString::fromUtf8(c.expression));
    }
    SelectFilters f = sample();
    f.toggle(0);
    f.toggle(3);
    f.clearChecks();
    EXPECT_FALSE(f.anyChecked());
    EXPECT_TRUE(f.expression().isEmpty());
}

// Of three orders two have OK, so filter 0 shows two; adding !empty(P4) leaves only order 3 with
// P4 "182".
TEST_F(SelectFiltersTest, AppliedToTheOrdersAndRefusedWhenTheEngineRejectsIt)
{
    addOrders({{1, 100, false, QString()}, {2, 5000, true, QString()}, {3, 7000, true, QStringLiteral("182")}});
    auto pp = open(QStringLiteral("PP"));
    SelectFilters f = sample();
    f.toggle(0);
    ASSERT_TRUE(f.applyTo(*pp));
    EXPECT_EQ(pp->visibleCount(), 2u);
    f.toggle(2);
    ASSERT_TRUE(f.applyTo(*pp));
    EXPECT_EQ(pp->visibleCount(), 1u);

    SelectFilters bad;
    // The last initializer value marks the item as checked, so applyTo uses it without a toggle.
    bad.setItems({{QStringLiteral("Сломанный"), QStringLiteral("NOSUCH > 1"), 0, 0, true}});
    QString error;
    EXPECT_FALSE(bad.applyTo(*pp, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(pp->visibleCount(), 1u); // the list stays as it was

    // With no checks the filter is lifted and all three orders are visible again.
    f.clearChecks();
    ASSERT_TRUE(f.applyTo(*pp));
    EXPECT_EQ(pp->visibleCount(), 3u);
}

// Every delivered filter of each kind, applied alone to the kind's own table, must be accepted;
// the error text goes into the failure message.
TEST_F(SelectFiltersTest, EveryDeliveredFilterCompilesOnItsTable)
{
    const std::pair<const char *, const char *> kinds[]
        = {{"PP", "PP"}, {"ORG", "SPR_ORG"}, {"BANK", "SPR_BANK"}, {"KBK", "KBK"}};
    for (const auto &[kind, table] : kinds) {
        auto t = open(QString::fromLatin1(table));
        SelectFilters f = loaded(QString::fromLatin1(kind));
        for (int i = 0; i < int(f.items().size()); ++i) {
            // A copy of the loaded filters is used so that only item i is checked.
            SelectFilters one = f;
            one.toggle(i);
            QString error;
            EXPECT_TRUE(one.applyTo(*t, &error)) << kind << ": " << error.toStdString();
        }
    }
}
