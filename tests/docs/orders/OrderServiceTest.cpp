// The orders and budget-code services on the delivered root: walks over
// one organisation's interval that nothing done inside them disturbs, the
// execution mark, and lookups of a budget code that never land on another.
#include "OrderService.h"
#include "KbkService.h"
#include "OrdersTestSupport.h"
#include "SeekSettings.h"

using kv::storage::OrderService;
using kv::storage::PaymentOrder;

namespace {

// Each test gets its own fixture object, so each test gets a fresh copy of the delivered root in
// `root`, and orders added by one test never reach another.
class OrderServiceTest : public ::testing::Test {
protected:
    // Collects the numbers of organisation 1's orders in the order forEach visits them; the
    // callback returns true on each step, and every test here expects the full walk. The cases
    // below pass an invalid QDate for an end they leave open.
    std::vector<qint64> walkedNumbers(const QDate &from, const QDate &to)
    {
        std::vector<qint64> numbers;
        root.dm->orders().forEach(1, from, to, [&](const PaymentOrder &o, uint32_t) {
            numbers.push_back(o.num);
            return true;
        });
        return numbers;
    }

    kvtest::OrdersRoot root;
};

// Orders are added out of date order, yet every case expects them by date: 1 (Jan 5), 2 (Feb 1), 3
// (Mar 10), 4 (2025). Order 9 shares order 2's date but belongs to organisation 4, so no case may
// contain it. Both ends are inclusive: Feb 1 to Mar 10 gives {2, 3}, while starting on Feb 2 drops
// order 2.
TEST_F(OrderServiceTest, WalkKeepsToTheOrganisationAndInterval)
{
    root.addOrder(3, QDate(2024, 3, 10));
    root.addOrder(1, QDate(2024, 1, 5));
    root.addOrder(2, QDate(2024, 2, 1));
    root.addOrder(9, QDate(2024, 2, 1), 4); // another own organisation
    root.addOrder(4, QDate(2025, 1, 1));

    struct Case {
        QDate from, to;
        std::vector<qint64> numbers;
    } const cases[] = {
        {{}, {}, {1, 2, 3, 4}},
        {QDate(2024, 2, 1), QDate(2024, 3, 10), {2, 3}},
        {QDate(2024, 2, 2), {}, {3, 4}},
        {{}, QDate(2024, 1, 31), {1}},
        {QDate(2023, 1, 1), QDate(2023, 12, 31), {}},
    };
    for (const Case &c : cases) {
        // An invalid date prints as an empty string, so an open end shows as nothing on its side
        // of the dash in a failure trace.
        SCOPED_TRACE((c.from.toString(Qt::ISODate) + QLatin1Char('-') + c.to.toString(Qt::ISODate)).toStdString());
        EXPECT_EQ(walkedNumbers(c.from, c.to), c.numbers);
        // The count for an interval must agree with the length of the walk over it.
        EXPECT_EQ(root.dm->orders().count(1, c.from, c.to), int(c.numbers.size()));
    }
}

TEST_F(OrderServiceTest, ReadsAndStoresInsideAWalkDoNotMoveIt)
{
    std::vector<uint32_t> recNos;
    // Dates January 1 to 5 make date order match number order, so the walk must yield 1 to 5.
    for (int n = 1; n <= 5; ++n)
        recNos.push_back(root.addOrder(n, QDate(2024, 1, n)));
    OrderService &orders = root.dm->orders();
    std::vector<qint64> seen;
    // On every step the callback reads and rewrites the first record, as an editor would. The walk
    // must still visit all five orders once, in order.
    orders.forEach(1, {}, {}, [&](const PaymentOrder &o, uint32_t) {
        seen.push_back(o.num);
        // What an editor opened during a search does with the same service.
        std::optional<PaymentOrder> first = orders.read(recNos.front());
        EXPECT_TRUE(first.has_value());
        first->purpose = QStringLiteral("изменено %1").arg(o.num);
        orders.store(*first, recNos.front());
        return true;
    });
    EXPECT_EQ(seen, (std::vector<qint64> {1, 2, 3, 4, 5}));
    // The store made on the last step, for order 5, is the one that remains.
    EXPECT_EQ(orders.read(recNos.front())->purpose, QStringLiteral("изменено 5"));
}

TEST_F(OrderServiceTest, DeletedOrMissingRecordsAreNotRead)
{
    const uint32_t kept = root.addOrder(1, QDate(2024, 1, 1));
    const uint32_t gone = root.addOrder(2, QDate(2024, 1, 2));
    kv::dbf::Table pp;
    // The record is deleted through a separate table handle on PP, not through the service.
    root.dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("PP"), QString(), pp);
    pp.go(gone);
    pp.deleteRecord();
    OrderService &orders = root.dm->orders();
    EXPECT_TRUE(orders.read(kept).has_value());
    // A deleted record, record 0 and a record number past the end all read as empty. Marking a
    // deleted order as executed is refused.
    EXPECT_FALSE(orders.read(gone).has_value());
    EXPECT_FALSE(orders.read(0).has_value());
    EXPECT_FALSE(orders.read(gone + 100).has_value());
    EXPECT_FALSE(orders.markExecuted(gone, QDate(2024, 1, 3)));
}

TEST_F(OrderServiceTest, ExecutionDayIsSetOnceAndEditorStoresKeepIt)
{
    OrderService &orders = root.dm->orders();
    // The rest of this test needs the execution-date field, so the test stops here if PP lacks it.
    ASSERT_TRUE(orders.hasExecutionDate());
    const uint32_t rec = root.addOrder(1, QDate(2024, 1, 1));
    EXPECT_TRUE(orders.markExecuted(rec, QDate(2024, 1, 2)));
    // The same day a second time returns false: the mark is set only once.
    EXPECT_FALSE(orders.markExecuted(rec, QDate(2024, 1, 2)));
    PaymentOrder o = *orders.read(rec);
    EXPECT_EQ(o.executed, QDate(2024, 1, 2));
    o.executed = QDate();
    o.sum = 10;
    // The store clears `executed` and changes the sum, but the date already marked must survive
    // it.
    orders.store(o, rec);
    EXPECT_EQ(orders.read(rec)->executed, QDate(2024, 1, 2));
}

TEST_F(OrderServiceTest, BudgetCodeLookupMatchesWholeCodesOnly)
{
    // Soft seek on, as the language may leave it.
    const kv::storage::SeekSettings soft = kv::storage::SeekSettings::softSeek();
    // `soft` stays in scope, so each lookup below runs with it in effect.
    kv::storage::KbkService &kbk = root.dm->kbk();
    const QString single = QStringLiteral("18201061201010000510");
    EXPECT_NE(kbk.recordOf(single), 0u);
    // Spaces around the code are trimmed before the lookup.
    EXPECT_NE(kbk.recordOf(QStringLiteral("  ") + single + QStringLiteral(" ")), 0u);
    EXPECT_TRUE(kbk.name(single).startsWith(QStringLiteral("Единый налоговый платеж")));
    // With soft seek on, none of these may return a record: a code that differs in its last
    // digits, the code's first ten digits, an empty string, or the code with one more digit.
    for (const QString &miss :
        {QStringLiteral("18201061201010000500"), QStringLiteral("1820106120"), QString(), single + QStringLiteral("0")})
        EXPECT_EQ(kbk.recordOf(miss), 0u) << miss.toStdString();
}

} // namespace
