// The list numbers its rows lazily from both ends, starting from the index's
// key count, which still holds deleted records: the rows at both ends must
// be the right records at once, the count must come down to the rows shown
// as the walks meet the deleted records, rows shown at the end must keep
// their records when it does, and a table changed by another process under
// the list must be noticed, never shown as wrong rows for ever.
#include "JournalListModel.h"
#include "JournalTestRoot.h"
#include "TFormDoc.h"

#include "ColumnListText.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <algorithm>
#include <functional>

using kv::docs::JournalListModel;
using kv::docs::TFormDoc;
using kvtest::JournalRoot;
using kvtest::Order;

namespace {

// The organisation whose orders a test adds; the delivered data has none.
constexpr int kOrg = 7;

QString scopeOf(int org)
{
    return QString::number(org).rightJustified(5);
}

class JournalLazyNumberingTest : public ::testing::Test {
protected:
    // Orders 1..total of the organisation, in key order; then those that
    // `deleted` picks are deleted.
    void fill(int total, const std::function<bool(int)> &deleted, int org = kOrg)
    {
        std::vector<Order> orders;
        for (int n = 1; n <= total; ++n)
            orders.push_back({org, n, QDate(2024, 1, 1), double(n)});
        root.addOrders(orders);
        kv::dbf::Table pp;
        pp.open(root.dbf(QStringLiteral("PP")));
        pp.openIndex();
        for (uint32_t r = 1; r <= pp.recordCount(); ++r) {
            pp.go(r);
            if (pp.integer(QStringLiteral("ORG_PLAT")) == org && deleted(int(pp.integer(QStringLiteral("NUM")))))
                pp.deleteRecord();
        }
    }

    void openModel(int org = kOrg)
    {
        model = std::make_unique<JournalListModel>(*root.dm);
        model->openTable(QStringLiteral("DBF"), QStringLiteral("PP"), QStringLiteral("pp1"));
        model->setColumns(kv::docs::ColumnListText::decode(QStringLiteral("Name=\"NUM\", Caption=\"Номер\", Width=60;"),
            QStringLiteral("PP"), kv::docs::ColumnListText::fieldsOf(model->table())));
        model->setOrder(QStringLiteral("pp1"), scopeOf(org));
    }

    // Record numbers of the shown records, walked from the top on a handle
    // of its own.
    std::vector<uint32_t> shown(int org = kOrg)
    {
        kv::dbf::Table pp;
        pp.open(root.dbf(QStringLiteral("PP")));
        pp.openIndex();
        pp.setOrder(QStringLiteral("pp1"));
        pp.setRange(scopeOf(org), scopeOf(org));
        std::vector<uint32_t> out;
        for (bool ok = pp.first(); ok; ok = pp.next())
            out.push_back(pp.recNo());
        return out;
    }

    // Lets the idle numbering run until the count is exact.
    void idle()
    {
        for (int i = 0; i < 100000 && !model->countIsExact(); ++i)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    JournalRoot root;
    std::unique_ptr<JournalListModel> model;
};

TEST_F(JournalLazyNumberingTest, DeletedRecordsAtTheEndsAndInTheMiddle)
{
    struct Case {
        const char *name;
        int total;
        std::function<bool(int)> deleted;
        bool exactAtOnce; // every deleted record lies within the first screens of both ends
    };
    const Case cases[] = {
        {"smaller than a screen", 5, [](int n) { return n == 1 || n == 5; }, true},
        {"both ends", 1000, [](int n) { return n <= 3 || n >= 998; }, true},
        {"middle", 1000, [](int n) { return n >= 500 && n < 510; }, false},
        {"every other", 1000, [](int n) { return n % 2 == 0; }, false},
        {"all", 300, [](int) { return true; }, true},
        {"none", 700, [](int) { return false; }, true},
    };
    int org = 10; // an organisation of its own for each case
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++org;
        fill(c.total, c.deleted, org);
        const std::vector<uint32_t> expected = shown(org);
        openModel(org);
        const int n = int(expected.size());
        if (c.exactAtOnce)
            EXPECT_EQ(model->count(), n);
        else
            EXPECT_GE(model->count(), n);
        if (n > 0) {
            // Both ends are right before the count is.
            for (int k = 0; k < std::min(n, 200); ++k) {
                ASSERT_EQ(model->recNoAt(k), expected[size_t(k)]) << "head " << k;
                ASSERT_EQ(model->recNoAt(model->count() - 1 - k), expected[size_t(n - 1 - k)]) << "tail " << k;
            }
        }
        const QPersistentModelIndex last = n > 0 ? model->index(model->count() - 1, 0) : QModelIndex();
        QSignalSpy corrected(model.get(), &JournalListModel::countCorrected);
        idle();
        ASSERT_TRUE(model->countIsExact());
        EXPECT_EQ(model->count(), n);
        EXPECT_EQ(model->rowCount(), n);
        EXPECT_EQ(corrected.isEmpty(), c.exactAtOnce);
        if (n > 0) {
            EXPECT_EQ(last.row(), n - 1);
            EXPECT_EQ(last.data(JournalListModel::RecNoRole).toUInt(), expected.back());
        }
        for (int row = 0; row < n; ++row) {
            ASSERT_EQ(model->recNoAt(row), expected[size_t(row)]) << row;
            ASSERT_EQ(model->rowOf(expected[size_t(row)]), row) << row;
        }
    }
}

TEST_F(JournalLazyNumberingTest, RecordsBetweenTheWalksAreFoundBothWays)
{
    fill(3000, [](int n) { return n % 7 == 0 || (n > 1400 && n < 1500); });
    const std::vector<uint32_t> expected = shown();
    openModel();
    ASSERT_FALSE(model->countIsExact());
    // A seek or a search result in the middle: its row leads back to it
    // before every row is numbered, and again after.
    for (size_t i : {size_t(1200), size_t(1300), expected.size() / 2, expected.size() - 300}) {
        const int row = model->rowOf(expected[i]);
        ASSERT_GE(row, 0);
        EXPECT_EQ(model->recNoAt(row), expected[i]) << i;
    }
    model->completeCount();
    EXPECT_EQ(model->count(), int(expected.size()));
    for (size_t i = 0; i < expected.size(); i += 37)
        ASSERT_EQ(model->rowOf(expected[i]), int(i));
}

// A search typed before the numbering has reached the middle: the record's
// row comes from its key's place, the rows around it are the records next
// to it in the order (a deleted record's row blank until the numbering
// takes it away), the current row keeps its record while the rows before it
// are taken away, and the count ends exact.
TEST_F(JournalLazyNumberingTest, SearchIntoTheMiddleBeforeNumberingKeepsItsRecord)
{
    struct Case {
        const char *name;
        std::function<bool(int)> deleted;
        int target; // number of the order searched
    };
    const Case cases[] = {
        {"none deleted", [](int) { return false; }, 3000},
        {"scattered before and after", [](int n) { return n % 7 == 0; }, 3001},
        {"a run just before", [](int n) { return n >= 2900 && n < 3000; }, 3000},
        {"a run just after", [](int n) { return n > 3000 && n <= 3100; }, 3000},
        {"every other", [](int n) { return n % 2 == 0; }, 4001},
    };
    int org = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++org;
        fill(6000, c.deleted, org);
        const std::vector<uint32_t> expected = shown(org);
        const int n = int(expected.size());
        openModel(org);
        ASSERT_FALSE(model->countIsExact());
        QTableView view;
        view.setModel(model.get());
        view.resize(400, 300);
        view.show();

        const int row
            = model->seek(scopeOf(org) + QStringLiteral("2024") + QString::number(c.target).rightJustified(10));
        ASSERT_GE(row, 0);
        EXPECT_FALSE(model->countIsExact()) << "the search walked the list";
        const uint32_t found = model->recNoAt(row);
        const auto at = std::find(expected.begin(), expected.end(), found);
        ASSERT_NE(at, expected.end());
        const int truth = int(at - expected.begin());
        model->table().go(found);
        EXPECT_EQ(model->table().integer(QStringLiteral("NUM")), c.target);

        // The records shown around it, blanks left out, are its neighbours.
        std::vector<uint32_t> around;
        int before = 0;
        for (int r = std::max(0, row - 100); r <= std::min(model->count() - 1, row + 100); ++r)
            if (const uint32_t recNo = model->recNoAt(r)) {
                around.push_back(recNo);
                before += r < row;
            }
        ASSERT_GE(truth, before);
        for (size_t k = 0; k < around.size(); ++k)
            ASSERT_EQ(around[k], expected[size_t(truth - before) + k]) << k;

        view.setCurrentIndex(model->index(row, 0));
        idle();
        ASSERT_TRUE(model->countIsExact());
        EXPECT_EQ(model->count(), n);
        EXPECT_EQ(view.currentIndex().row(), truth);
        EXPECT_EQ(view.currentIndex().data(JournalListModel::RecNoRole).toUInt(), found);
        for (int r = 0; r < n; ++r)
            ASSERT_EQ(model->recNoAt(r), expected[size_t(r)]) << r;
        EXPECT_EQ(model->rowOf(found), truth);
    }
}

TEST_F(JournalLazyNumberingTest, FilteredListIsExactAtOnce)
{
    fill(1000, [](int n) { return n % 10 == 0; });
    openModel();
    model->setFilter(QStringLiteral("NUM > 900"));
    EXPECT_TRUE(model->countIsExact());
    EXPECT_EQ(model->count(), 90);
    model->table().go(model->recNoAt(89));
    EXPECT_EQ(model->table().integer(QStringLiteral("NUM")), 999);
}

TEST_F(JournalLazyNumberingTest, TableChangedByAnotherProcessWhileOpenIsReadAnew)
{
    fill(1000, [](int) { return false; });
    openModel();
    ASSERT_EQ(model->count(), 1000);
    // Another workstation adds an order in the middle of the list, where
    // no walk has been yet.
    root.addOrders({{kOrg, 0, QDate(2024, 1, 1)}, {kOrg, 500, QDate(2024, 1, 1)}});
    QSignalSpy changed(model.get(), &JournalListModel::changedOnDisk);
    model->completeCount();
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(model->refresh());
    model->completeCount();
    const std::vector<uint32_t> expected = shown();
    ASSERT_EQ(model->count(), 1002);
    for (int row = 0; row < 1002; row += 13)
        ASSERT_EQ(model->recNoAt(row), expected[size_t(row)]) << row;
}

TEST_F(JournalLazyNumberingTest, JournalWindowCountsOnlyTheOrdersShown)
{
    // The order journal of an organisation whose deleted orders lie in the
    // middle: it opens on the last order, and its counter comes down to the
    // orders shown.
    fill(2000, [](int n) { return n > 900 && n <= 1000; });
    root.host->area.show();
    TFormDoc *w = TFormDoc::Open(*root.host, kv::storage::DocKind::Orders, kOrg);
    ASSERT_NE(w, nullptr);
    w->model().table().go(w->currentRecNo());
    EXPECT_EQ(w->model().table().integer(QStringLiteral("NUM")), 2000);
    for (int i = 0; i < 100000 && !w->model().countIsExact(); ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("LabelKol"))->text(), QStringLiteral("1900"));
    w->model().table().go(w->currentRecNo());
    EXPECT_EQ(w->model().table().integer(QStringLiteral("NUM")), 2000);
}

} // namespace
