// The filter menu of a journal: its items from SELECT, radio groups, the
// journal refusing a filter, switching off, and the painted margin.
#include "FilterMenu.h"
#include "ListsRoot.h"

#include <QAction>
#include <QActionGroup>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

using kv::docs::FilterMenu;
using kv::docs::MarginMenu;

namespace {

// Before each test, SELECT is opened as TableSelect and the PP filters are loaded into the menu.
class FilterMenuTest : public kvtest::ListsRoot {
protected:
    void SetUp() override
    {
        ListsRoot::SetUp();
        dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("SELECT"), QStringLiteral("Sel1"), dm->TableSelect);
        menu.load(dm->TableSelect, QStringLiteral("PP"));
    }

    // Item indexes count filters only: itemAction(0) is actions()[2], after the off item and the
    // separator, and the loop stops at the first null action.
    QList<bool> checks() const
    {
        QList<bool> list;
        for (int i = 0; menu.itemAction(i); ++i)
            list << menu.itemAction(i)->isChecked();
        return list;
    }

    FilterMenu menu;
};

} // namespace

// Nine PP filters follow the off item and the separator; a filter's tooltip carries its
// expression.
TEST_F(FilterMenuTest, HoldsTheSwitchOffItemASeparatorAndTheKindsFilters)
{
    const auto actions = menu.actions();
    ASSERT_EQ(actions.size(), 2 + 9);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Отключить фильтр"));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Исполненные"));
    EXPECT_EQ(actions[2]->toolTip(), QStringLiteral("OK"));
    EXPECT_TRUE(actions[2]->isCheckable());
    // Group 1 items are radio items of one group; group 0 items stand alone.
    ASSERT_NE(actions[2]->actionGroup(), nullptr);
    EXPECT_EQ(actions[2]->actionGroup(), actions[3]->actionGroup());
    // itemAction(4) is actions()[6], a group-0 filter, so it belongs to no action group.
    EXPECT_EQ(menu.itemAction(4)->actionGroup(), nullptr);
    EXPECT_EQ(menu.marginCaption(), QStringLiteral("Фильтр"));

    // A kind without filters keeps only the two fixed actions, and hasFilters reports none.
    FilterMenu none;
    none.load(dm->TableSelect, QStringLiteral("NONE"));
    EXPECT_FALSE(none.hasFilters());
    EXPECT_EQ(none.actions().size(), 2);
}

// Each trigger hands the combined expression to the apply callback, and returning true accepts it.
// Item 8 adds an ".and." term and its second trigger removes it again.
TEST_F(FilterMenuTest, ClicksToggleChecksAndHandOverTheCombinedFilter)
{
    QStringList applied;
    menu.setApply([&](const QString &e) {
        applied << e;
        return true;
    });
    QSignalSpy changed(&menu, &FilterMenu::filterChanged);
    menu.itemAction(0)->trigger();
    menu.itemAction(1)->trigger(); // same group: the second alone
    EXPECT_EQ(applied.last(), QStringLiteral("(!OK)"));
    EXPECT_EQ(checks().mid(0, 2), (QList<bool> {false, true}));
    menu.itemAction(8)->trigger();
    EXPECT_EQ(applied.last(), QStringLiteral("(!OK) .and. (NDS>0)"));
    // Three changes were accepted; the second argument joins the captions of the checked filters
    // with "+".
    ASSERT_EQ(changed.size(), 3);
    EXPECT_EQ(changed.last().at(1).toString(), QStringLiteral("Неисполненные+С НДС"));
    menu.itemAction(8)->trigger();
    EXPECT_EQ(applied.last(), QStringLiteral("(!OK)"));

    // The off item clears every check and hands over an empty expression.
    menu.offAction()->trigger();
    EXPECT_EQ(applied.last(), QString());
    EXPECT_EQ(checks(), QList<bool>(9, false));
}

// The callback applies the expression to a real PP table but refuses any containing NDS. The menu
// then puts the previous checks back, keeps its expression, emits no filterChanged, and the table
// keeps the earlier filter.
TEST_F(FilterMenuTest, ARefusedFilterPutsTheChecksBack)
{
    addOrders({{1, 100, false, QString()}, {2, 200, true, QString()}});
    auto pp = open(QStringLiteral("PP"));
    QString error;
    menu.setApply([&](const QString &e) {
        // Like the journal: the engine's word decides.
        kv::docs::SelectFilters one;
        one.setItems({{QString(), e, 0, 0, !e.isEmpty()}});
        return e.contains(QStringLiteral("NDS")) ? false : one.applyTo(*pp, &error);
    });
    QSignalSpy changed(&menu, &FilterMenu::filterChanged);
    menu.toggleItem(0);
    // Of the two added orders only one has OK set, so filter 0 leaves one visible.
    EXPECT_EQ(pp->visibleCount(), 1u);
    menu.toggleItem(8);
    EXPECT_EQ(checks().value(8), false);
    EXPECT_EQ(checks().value(0), true);
    EXPECT_EQ(menu.expression(), QStringLiteral("(OK)"));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(pp->visibleCount(), 1u);
}

// Items are laid out right of kMarginWidth, and the margin is painted green with the caption in
// light letters.
TEST(MarginMenu, ItemsStandRightOfThePaintedMargin)
{
    MarginMenu menu(QStringLiteral("Поиск"));
    QAction *code = menu.addAction(QStringLiteral("Код"));
    menu.addAction(QStringLiteral("Наименование"));
    menu.ensurePolished();
    menu.resize(menu.sizeHint());
    EXPECT_GE(menu.actionGeometry(code).left(), MarginMenu::kMarginWidth);

    // The image is filled black first, so pixels the menu does not paint cannot pass the colour
    // checks.
    QImage image(menu.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    menu.render(&image);
    // The margin is green, the caption's white letters are on it.
    const QColor bottom = image.pixelColor(1, image.height() - 2);
    EXPECT_GT(bottom.green(), bottom.red());
    EXPECT_GT(bottom.green(), bottom.blue());
    // The margin strip is scanned for any pixel lighter than 200, taken as the caption's letters.
    bool white = false;
    for (int y = 0; y < image.height() && !white; ++y)
        for (int x = 0; x < MarginMenu::kMarginWidth && !white; ++x)
            white = image.pixelColor(x, y).lightness() > 200;
    EXPECT_TRUE(white);
}
