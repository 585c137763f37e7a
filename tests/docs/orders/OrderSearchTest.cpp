// The document search: the period menu, the field tests over real orders,
// and the window finding orders and moving a journal to one of them.
#include "OrderSearch.h"
#include "FindResultTable.h"
#include "InfoFind.h"
#include "OrdersTestSupport.h"
#include "SearchPeriod.h"
#include "TFormFind.h"
#include "TestDocsHost.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>

using kv::docs::FindResultTable;
using kv::docs::InfoFind;
using kv::docs::OrderSearch;
using kv::docs::SearchCriteria;
using kv::docs::SearchPeriod;

namespace {

// range fills the first and last day of a menu item within the given year, and returns false for
// an unknown item. February follows leap years: 29 days in 2008, 28 in 2009.
TEST(SearchPeriodTest, MenuItemsGiveTheirSpanInTheYear)
{
    struct Case {
        const char *item;
        int year;
        QDate first, last;
    };
    const Case cases[] = {
        {"I квартал", 2010, {2010, 1, 1}, {2010, 3, 31}},
        {"III квартал", 2010, {2010, 7, 1}, {2010, 9, 30}},
        {"9 месяцев", 2010, {2010, 1, 1}, {2010, 9, 30}},
        {"Год", 2011, {2011, 1, 1}, {2011, 12, 31}},
        {"Февраль", 2008, {2008, 2, 1}, {2008, 2, 29}},
        {"Февраль", 2009, {2009, 2, 1}, {2009, 2, 28}},
        {"Полугодие", 2010, {2010, 1, 1}, {2010, 6, 30}},
        {"Декабрь", 2010, {2010, 12, 1}, {2010, 12, 31}},
    };
    for (const Case &c : cases) {
        QDate first, last;
        ASSERT_TRUE(SearchPeriod::range(QString::fromUtf8(c.item), c.year, first, last)) << c.item;
        EXPECT_EQ(first, c.first) << c.item;
        EXPECT_EQ(last, c.last) << c.item;
    }
    QDate first, last;
    EXPECT_FALSE(SearchPeriod::range(QStringLiteral("Неделя"), 2010, first, last));
    // The whole menu holds 19 items.
    EXPECT_EQ(SearchPeriod::items().size(), 19);
}

// Orders of organisation 1 in 2010 (and one of organisation 4) to search.
class OrderSearchTest : public ::testing::Test {
protected:
    // Three orders of organisation 1 fall in January, March and April 2010. The order of
    // organisation 4 repeats the first order's number, sum and payee, so a hit on it would show
    // that the own-organisation filter failed.
    OrderSearchTest()
    {
        kontsTorg = root.addOrder(1, QDate(2010, 1, 15), 1, 150, 4, QStringLiteral("Бумага офисная"));
        budget = root.addOrder(2, QDate(2010, 3, 31), 1, 5000, 2, QStringLiteral("Единый налоговый платеж"));
        april = root.addOrder(3, QDate(2010, 4, 1), 1, 120, 5, QStringLiteral("Аренда за апрель"));
        root.addOrder(1, QDate(2010, 2, 1), 4, 150, 4, QStringLiteral("Бумага"));
        fields = InfoFind::loadFor(*root.dm, QStringLiteral("PP"));
        // This file is the fixture's result table; the window tests close it and let the window
        // create its own.
        EXPECT_TRUE(results.create(root.path(QStringLiteral("WORK/Find1.dbf"))));
    }

    // checked gets one flag per field, in field order. An empty list of field names checks every
    // field.
    SearchCriteria criteria(
        const QDate &start, const QDate &end, const QString &text, const QStringList &onlyFields = {}) const
    {
        SearchCriteria c;
        c.start = start;
        c.end = end;
        c.text = text;
        for (const InfoFind &f : fields)
            c.checked.push_back(onlyFields.isEmpty() || onlyFields.contains(f.name));
        return c;
    }

    // The record numbers of the found orders are returned in the order of the result rows.
    std::vector<uint32_t> run(const SearchCriteria &c)
    {
        OrderSearch::run(*root.dm, 1, fields, c, results);
        std::vector<uint32_t> found;
        for (int i = 0; i < int(results.count()); ++i)
            found.push_back(results.documentRecNo(i));
        return found;
    }

    kvtest::OrdersRoot root;
    std::vector<InfoFind> fields;
    FindResultTable results;
    uint32_t kontsTorg = 0, budget = 0, april = 0;
    const QDate q1Start {2010, 1, 1}, q1End {2010, 3, 31};
};

TEST_F(OrderSearchTest, FieldsComeFromTheDataDictionaryInOrder)
{
    // The fields come from the dictionary entry for PP in their stored order. ORG_POL points to
    // the organisation reference.
    ASSERT_EQ(fields.size(), 41u);
    EXPECT_EQ(fields[0].name, QStringLiteral("NUM"));
    EXPECT_EQ(fields[4].name, QStringLiteral("ORG_POL"));
    EXPECT_EQ(fields[4].sprav, QStringLiteral("ОРГ"));
    EXPECT_EQ(fields[0].caption, QStringLiteral("Номер платежного поручения"));
}

TEST_F(OrderSearchTest, FindsByIntervalTextReferenceAndRange)
{
    // An empty text lists the interval's orders of the own organisation.
    EXPECT_EQ(run(criteria(q1Start, q1End, QString())), (std::vector<uint32_t> {kontsTorg, budget}));

    // The payee code is searched as its name, without regard to case...
    const QStringList payeeCode {QStringLiteral("ORG_POL")};
    // The payee code is compared through the payee's name, so lower case still finds it. The
    // February order of organisation 4 is left out because only organisation 1 is searched.
    EXPECT_EQ(run(criteria(q1Start, q1End, QStringLiteral("канцторг"), payeeCode)), std::vector<uint32_t> {kontsTorg});
    // ... and with the register box on, only as written.
    SearchCriteria exact = criteria(q1Start, q1End, QStringLiteral("канцторг"), payeeCode);
    exact.caseSensitive = true;
    EXPECT_TRUE(run(exact).empty());

    // A number range finds by the sum when the text finds nothing.
    SearchCriteria range = criteria(QDate(2010, 1, 1), QDate(2010, 12, 31), QStringLiteral("zzz"));
    // Every order of 2010 is in the period. The sums 150 and 120 fall within 100–200, while 5000
    // does not.
    range.numberFrom = 100;
    range.numberTo = 200;
    EXPECT_EQ(run(range), (std::vector<uint32_t> {kontsTorg, april}));

    // The date itself is never searched as text; no field checked finds nothing.
    EXPECT_TRUE(run(criteria(q1Start, q1End, QStringLiteral("2010"), {QStringLiteral("DAT")})).empty());
    SearchCriteria none = criteria(q1Start, q1End, QString());
    // With every field unchecked, nothing is searched, so nothing is found even though the text is
    // empty.
    std::fill(none.checked.begin(), none.checked.end(), false);
    EXPECT_TRUE(run(none).empty());
}

TEST_F(OrderSearchTest, ResultsHoldTheOrderAndItsPayee)
{
    run(criteria(q1Start, q1End, QStringLiteral("Бумага")));
    ASSERT_EQ(results.count(), 1u);
    kv::dbf::Table &t = results.table();
    // The first row carries the order's number, date and sum, the payee's name, the purpose and
    // the journal record it came from.
    t.go(1);
    EXPECT_EQ(t.integer(QStringLiteral("NUM")), 1);
    EXPECT_EQ(t.date(QStringLiteral("DAT")), QDate(2010, 1, 15));
    EXPECT_DOUBLE_EQ(t.number(QStringLiteral("SUM")), 150);
    EXPECT_EQ(t.text(QStringLiteral("CLIENT")).trimmed(), root.dm->NameOrg(4, false).trimmed());
    EXPECT_EQ(t.text(QStringLiteral("MSG")).trimmed(), QStringLiteral("Бумага офисная"));
    EXPECT_EQ(uint32_t(t.integer(QStringLiteral("RECNO"))), kontsTorg);
}

// Stands in for the order journal; the host records where it was asked to go.
class JournalStandIn : public QWidget { };

class FindWindowTest : public OrderSearchTest {
protected:
    FindWindowTest()
        : host(*root.dm)
    {
        // The fixture's result table is closed here because the window creates its own result
        // table.
        results.close(); // the window makes its own result table
        host.ownOrg = 1;
        kvtest::showActive(host);
        journal = new JournalStandIn;
        journal->setObjectName(QStringLiteral("FORMDOCPP"));
        host.showChild(journal);
        kv::docs::TFormFind::Open(host, kv::storage::DocKind::Orders, journal);
        QCoreApplication::processEvents();
        form = qobject_cast<kv::docs::TFormFind *>(host.findChild(QStringLiteral("FORMFIND")));
    }
    ~FindWindowTest() override
    {
        host.area.closeAllSubWindows();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <class T> T *control(const char *name) { return form->findChild<T *>(QLatin1String(name)); }

    kvtest::TestDocsHost host;
    JournalStandIn *journal = nullptr;
    kv::docs::TFormFind *form = nullptr;
};

TEST_F(FindWindowTest, FindsOrdersAndMovesTheJournal)
{
    ASSERT_NE(form, nullptr);
    // The field list shows all 41 searchable fields, and the start date defaults to 1 January of
    // the current year.
    EXPECT_EQ(control<QListWidget>("LBRec")->count(), 41);
    EXPECT_EQ(control<QLineEdit>("DateEdit1")->text(),
        QStringLiteral("01.01.") + QString::number(QDate::currentDate().year()));

    control<QLineEdit>("DateEdit1")->setText(QStringLiteral("01.01.2010"));
    // The period takes its year from the start date already entered, so "I квартал" of 2010 ends
    // on 31.03.2010.
    form->applyPeriod(QStringLiteral("I квартал"));
    EXPECT_EQ(control<QLineEdit>("DateEdit2")->text(), QStringLiteral("31.03.2010"));
    control<QComboBox>("cbText")->setEditText(QStringLiteral("налоговый"));
    // Only the March order has "налоговый" in its purpose.
    form->search();
    EXPECT_EQ(form->resultCount(), 1);
    EXPECT_EQ(control<QLabel>("LabelKol")->text(), QStringLiteral("1"));
    EXPECT_TRUE(control<QPushButton>("BtnGo")->isEnabled());
    EXPECT_EQ(control<QComboBox>("cbText")->count(), 1) << "the text is remembered";

    // BtnGo tells the host to move the journal to the found record, and the journal's sub-window
    // becomes active.
    control<QPushButton>("BtnGo")->click();
    QCoreApplication::processEvents();
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.back().what, QStringLiteral("found"));
    EXPECT_EQ(host.calls.back().window, journal);
    EXPECT_EQ(host.calls.back().recNo, budget);
    EXPECT_EQ(host.area.activeSubWindow()->widget(), journal);
    // The window's result file is named with the computer id.
    EXPECT_TRUE(QFile::exists(root.path(QStringLiteral("WORK/Find%1.dbf").arg(root.dm->computerId()))));
}

TEST_F(FindWindowTest, ReportsImpossibleDatesAndEmptyResults)
{
    ASSERT_NE(form, nullptr);
    struct Case {
        const char *start;
        const char *message;
    };
    // A month of 13 is rejected as a bad date. The year 1990 holds no orders, so the search
    // reports an empty result.
    const Case cases[] = {
        {"31.13.2010", "Дата задана неверно !!!"},
        {"01.01.1990", "Не найдено ни одного документа по указанным условиям!!!"},
    };
    for (const Case &c : cases) {
        control<QLineEdit>("DateEdit1")->setText(QString::fromUtf8(c.start));
        control<QLineEdit>("DateEdit2")->setText(QStringLiteral("31.12.1990"));
        kvtest::BalloonAnswerer answer;
        form->search();
        ASSERT_EQ(answer.texts.size(), 1) << c.start;
        EXPECT_EQ(answer.texts[0], QString::fromUtf8(c.message));
        EXPECT_EQ(form->resultCount(), 0);
        // Both failures leave no results and keep the go button disabled.
        EXPECT_FALSE(control<QPushButton>("BtnGo")->isEnabled());
    }
}

} // namespace
