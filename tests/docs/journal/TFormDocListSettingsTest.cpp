// Colours stored in the colour window reach every open journal of their
// kind at once, not only the one that happens to be activated first.
#include "JournalTestRoot.h"
#include "TFormDoc.h"
#include "TFormSetupColor.h"

#include <QLineEdit>

using kv::docs::TFormDoc;
using kv::docs::TFormSetupColor;
using kvtest::JournalRoot;

// Two order journals, for organisations 1 and 2, and a bank journal are open; a rule stored for PP
// must reach both order journals and leave the bank journal's rules as they were.
TEST(TFormDocListSettings, StoredColoursReloadEveryJournalOfTheKind)
{
    JournalRoot root;
    root.host->area.show();
    root.addOrders({{1, 1, QDate(2024, 1, 1)}, {2, 1, QDate(2024, 1, 1)}});
    TFormDoc *first = TFormDoc::Open(*root.host, kv::storage::DocKind::Orders, 1);
    TFormDoc *second = TFormDoc::Open(*root.host, kv::storage::DocKind::Orders, 2);
    TFormDoc *banks = TFormDoc::Open(*root.host, kv::storage::DocKind::Banks, 0);
    ASSERT_TRUE(first && second && banks);
    const int before = first->rules().ruleCount();
    ASSERT_EQ(second->rules().ruleCount(), before);
    const int bankRules = banks->rules().ruleCount();

    TFormSetupColor::Execute(*root.host, QStringLiteral("PP"));
    auto *colours
        = qobject_cast<TFormSetupColor *>(root.host->findChild(TFormSetupColor::windowName(QStringLiteral("PP"))));
    ASSERT_NE(colours, nullptr);
    // A new condition commented Big with SUM>50 is stored; both orders have the default sum of
    // 100.
    colours->addCondition();
    QTest::keyClicks(colours->findChild<QLineEdit *>(QStringLiteral("EditComment")), QStringLiteral("Big"));
    QTest::keyClicks(colours->findChild<QLineEdit *>(QStringLiteral("EditCondition")), QStringLiteral("SUM>50"));
    colours->store();
    // Posted events are delivered before the rule counts are read.
    QCoreApplication::processEvents();

    EXPECT_EQ(first->rules().ruleCount(), before + 1);
    EXPECT_EQ(second->rules().ruleCount(), before + 1);
    EXPECT_EQ(banks->rules().ruleCount(), bankRules) << "another kind keeps its list";
    // After the reload each journal still shows its one order.
    EXPECT_EQ(first->shownCount(), 1);
    EXPECT_EQ(second->shownCount(), 1);
}
