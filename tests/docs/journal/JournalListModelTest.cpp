// The list model reads rows through the index in the table's order, range
// and filter, a block at a time: row numbers and record numbers agree both
// ways, and jumping to the end reads no more than the rows shown.
#include "JournalListModel.h"
#include "JournalTestRoot.h"

#include "ColumnListText.h"

#include <gtest/gtest.h>

using kv::docs::JournalListModel;
using kv::docs::JournalRowIndex;
using kvtest::JournalRoot;
using kvtest::Order;

namespace {

// The fixture writes 1000 orders: organisation i % 3 + 1, number 1000 − i, year 2020 + i % 4,
// month 1 + i % 12. The last flag is set on every fifth order. The model shows NUM and OK.
class JournalListModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<Order> orders;
        // Interleaved organisations, numbers out of date order.
        for (int i = 0; i < 1000; ++i)
            orders.push_back({i % 3 + 1, 1000 - i, QDate(2020 + i % 4, 1 + i % 12, 1), double(i), i % 5 == 0});
        root.addOrders(orders);
        model = std::make_unique<JournalListModel>(*root.dm);
        model->openTable(QStringLiteral("DBF"), QStringLiteral("PP"), QStringLiteral("pp1"));
        model->setColumns(kv::docs::ColumnListText::decode(
            QStringLiteral("Name=\"NUM\", Caption=\"Номер\", Width=60;\r\nName=\"OK\", Caption=\"Исп.\", Width=30;"),
            QStringLiteral("PP"), kv::docs::ColumnListText::fieldsOf(model->table())));
    }

    // Record numbers of the visible records, walked from the top.
    std::vector<uint32_t> walk()
    {
        // The walk uses the model's own table, so it follows the same order, range and filter the
        // model set. It also moves the model's cursor.
        std::vector<uint32_t> out;
        for (bool ok = model->table().first(); ok; ok = model->table().next())
            out.push_back(model->table().recNo());
        return out;
    }

    JournalRoot root;
    std::unique_ptr<JournalListModel> model;
};

// Scopes are organisation numbers right-aligned in five columns. Each case sets the filter before
// the order, and the previous case's settings are replaced.
TEST_F(JournalListModelTest, RowsAndRecordsAgreeInEveryOrderRangeAndFilter)
{
    struct Case {
        const char *tag, *scope, *filter;
    };
    const Case cases[] = {{"pp1", "", ""}, {"pp1", "    2", ""}, {"pp2", "    3", "OK"}, {"pp2", "", "!OK"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.tag) + "/" + c.scope + "/" + c.filter);
        model->setFilter(QString::fromLatin1(c.filter));
        model->setOrder(QString::fromLatin1(c.tag), QString::fromLatin1(c.scope));
        const std::vector<uint32_t> expected = walk();
        ASSERT_EQ(model->count(), int(expected.size()));
        ASSERT_EQ(model->rowCount(), int(expected.size()));
        for (int row = 0; row < int(expected.size()); ++row) {
            ASSERT_EQ(model->recNoAt(row), expected[size_t(row)]) << row;
            ASSERT_EQ(model->rowOf(expected[size_t(row)]), row);
        }
    }
}

// The orders of organisation 4 are appended with rising numbers and non-decreasing dates, so their
// records lie in pp1 key order.
TEST_F(JournalListModelTest, ListInPhysicalOrderReadsFastAndAgreesToo)
{
    // Appended in key order: the walk switches to fast reading after its probe.
    std::vector<Order> orders;
    for (int i = 1; i <= 700; ++i)
        orders.push_back({4, i, QDate(2024, 1, 1).addDays(i / 3), double(i), i % 7 == 0});
    root.addOrders(orders);
    model->setOrder(QStringLiteral("pp1"), QStringLiteral("    4"));
    // Right after setOrder nothing has walked yet, so fast reading is still off.
    EXPECT_FALSE(model->table().fastRead());
    ASSERT_EQ(model->count(), 700);
    const std::vector<uint32_t> expected = walk();
    for (int row = 0; row < 700; row += 7) {
        ASSERT_EQ(model->recNoAt(row), expected[size_t(row)]) << row;
        ASSERT_EQ(model->rowOf(expected[size_t(row)]), row);
    }
    model->table().go(model->recNoAt(699));
    EXPECT_EQ(model->table().integer(QStringLiteral("NUM")), 700);
}

// Ordinary fields show their text. A logical field shows "X" or nothing, centred.
TEST_F(JournalListModelTest, CellsShowFieldsAndLogicalAsCross)
{
    model->setOrder(QStringLiteral("pp1"), QStringLiteral("    1"));
    model->table().go(model->recNoAt(0));
    const QString num = model->table().text(QStringLiteral("NUM"));
    const bool ok = model->table().logical(QStringLiteral("OK"));
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), num);
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), ok ? QStringLiteral("X") : QString());
    EXPECT_EQ(model->data(model->index(0, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
}

// UseSprav=true shows the looked-up name. The lower-case "орг" finds the organisation just as
// "ОРГ" would. UseSprav=false shows the stored code. Name columns are left-aligned.
TEST_F(JournalListModelTest, ReferenceColumnsShowTheLookedUpNames)
{
    model->setColumns(kv::docs::ColumnListText::decode(
        QStringLiteral("Name=\"ORG_PLAT\", Caption=\"Плательщик\", Width=0, Sprav=\"орг\", UseSprav=true;\r\n"
                       "Name=\"ORG_PLAT\", Caption=\"Код\", Width=0, Sprav=\"ОРГ\", UseSprav=false;\r\n"
                       "Name=\"ORG_PLAT\", Caption=\"Банк\", Width=0, Sprav=\"БАНК\", UseSprav=true;"),
        QStringLiteral("PP"), kv::docs::ColumnListText::fieldsOf(model->table())));
    ASSERT_EQ(model->columnCount(), 3);
    model->setOrder(QStringLiteral("pp1"), QStringLiteral("    2"));
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), root.dm->NameOrg(2, false).trimmed());
    EXPECT_EQ(model->data(model->index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), QStringLiteral("2"));
    EXPECT_EQ(model->data(model->index(0, 2)).toString(), root.dm->GetBank(2).trimmed());
    EXPECT_FALSE(model->data(model->index(0, 2)).toString().isEmpty());
}

// Rows are read in blocks of kStep. Reading last then last − 10 costs one block when both fall in
// the same block (last % kStep ≥ 10) and two otherwise; with last % kStep = 3, for example, last −
// 10 is in the previous block. A row past the end gives 0.
TEST_F(JournalListModelTest, JumpingToTheEndReadsOnlyTheBlocksAsked)
{
    model->setOrder(QStringLiteral("pp1"), QString());
    const int before = model->blocksRead();
    const int last = model->count() - 1;
    EXPECT_NE(model->recNoAt(last), 0u);
    EXPECT_NE(model->recNoAt(last - 10), 0u);
    EXPECT_EQ(model->blocksRead() - before, (last % JournalRowIndex::kStep) >= 10 ? 1 : 2);
    EXPECT_EQ(model->recNoAt(model->count()), 0u);
}

// Hidden records are every record without OK whose number is a multiple of 97. Each one is mapped
// to the count of shown records before it, so a hidden record after 12 shown ones maps to row 12.
// Hidden records after the last shown one map to the last row.
TEST_F(JournalListModelTest, RecordsNotShownMapToWhereTheyWouldStand)
{
    // Unfiltered walk: for a few hidden records, how many shown ones precede them.
    model->setOrder(QStringLiteral("pp1"), QString());
    kv::dbf::Table &t = model->table();
    std::vector<std::pair<uint32_t, int>> hidden;
    int shownBefore = 0;
    for (bool ok = t.first(); ok; ok = t.next()) {
        if (t.logical(QStringLiteral("OK")))
            ++shownBefore;
        else if (t.recNo() % 97 == 0)
            hidden.emplace_back(t.recNo(), shownBefore);
    }
    ASSERT_FALSE(hidden.empty());
    model->setFilter(QStringLiteral("OK"));
    ASSERT_EQ(model->count(), shownBefore);
    for (const auto &[recNo, row] : hidden)
        EXPECT_EQ(model->rowOf(recNo), std::min(row, model->count() - 1)) << recNo;
}

TEST_F(JournalListModelTest, SeekLandsOnTheNextHigherKeyOnAMiss)
{
    model->setOrder(QStringLiteral("pp1"), QStringLiteral("    2"));
    // Organisation 2 in 2020 holds the numbers 1000 - i for i = 4, 16, 28, ...:
    // 996, 984, ...; 990 is missing, 996 follows it.
    const int row = model->seek(QStringLiteral("    22020") + QString::number(990).rightJustified(10));
    ASSERT_GE(row, 0);
    model->table().go(model->recNoAt(row));
    EXPECT_EQ(model->table().integer(QStringLiteral("NUM")), 996);
    EXPECT_EQ(model->table().integer(QStringLiteral("ORG_PLAT")), 2);
    EXPECT_EQ(model->table().date(QStringLiteral("DAT")).year(), 2020);
}

// refresh reads the table again only when it has changed on disk. It reports whether it did.
TEST_F(JournalListModelTest, RefreshReadsAgainOnlyWhenTheTableChanged)
{
    model->setOrder(QStringLiteral("pp1"), QStringLiteral("    1"));
    const int count = model->count();
    EXPECT_FALSE(model->refresh());
    // The wait makes the addition's modification time differ from the one the model saw.
    QTest::qWait(20); // a later modification time
    root.addOrders({{1, 5000, QDate(2025, 1, 1)}});
    EXPECT_TRUE(model->refresh());
    EXPECT_EQ(model->count(), count + 1);
}

} // namespace
