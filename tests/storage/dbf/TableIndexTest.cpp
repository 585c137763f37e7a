// Tables with a structural index: tags kept up to date, seeks, ranges,
// filters, counts and damaged indexes.
#include "CdxFile.h"
#include "DbfError.h"
#include "EngineSettings.h"
#include "Table.h"
#include "TestSupport.h"

#include <QDate>
#include <gtest/gtest.h>
#include <random>

using namespace kv::dbf;
using kvtest::ScratchDir;

namespace {

// One record's worth of input for fill: the organisation goes to ORG_PLAT, date to DAT, num to NUM
// and sum to SUM, while NAME_POL is derived from num.
struct Order {
    int org;
    QDate date;
    int num;
    double sum;
};

// Each test gets its own scratch directory holding an empty pp.dbf with five fields, so tests
// share no table, index or settings state.
class TableIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings singleton is reset because tests change softSeek and exact.
        // FilterFollowsExactSettingAtRunTime never restores exact, so without this reset a later
        // test would see it on.
        EngineSettings::instance() = EngineSettings();
        // NUM, ORG_PLAT and SUM are numeric, DAT is a date and NAME_POL is character. SUM is 12
        // wide with 2 decimals, so values like -10.5 fit.
        Table::create(path,
            {{"NUM", 'N', 10, 0, 0}, {"DAT", 'D', 8, 0, 0}, {"SUM", 'N', 12, 2, 0}, {"ORG_PLAT", 'N', 10, 0, 0},
                {"NAME_POL", 'C', 50, 0, 0}});
    }

    // Each order becomes one appended record whose fields are written before post, so any tags
    // already present are updated at post time. NAME_POL gets "Получатель N", which makes
    // "Получатель 1" a prefix of "Получатель 12" for the exact-setting test.
    void fill(Table &t, const std::vector<Order> &orders)
    {
        for (const Order &o : orders) {
            t.append();
            t.setInteger(QStringLiteral("ORG_PLAT"), o.org);
            t.setDate(QStringLiteral("DAT"), o.date);
            t.setInteger(QStringLiteral("NUM"), o.num);
            t.setNumber(QStringLiteral("SUM"), o.sum);
            t.setText(QStringLiteral("NAME_POL"), QStringLiteral("Получатель %1").arg(o.num));
            t.post();
        }
    }

    // pp1 keys are 19 characters: ORG_PLAT right-justified in 5, the year, then NUM
    // right-justified in 10. For example, org 7, 2010-03-15 and num 15 give "    72010        15".
    // pp2 uses org plus the full yyyymmdd date, so NUM plays no part in its order.
    void makeTags(Table &t)
    {
        t.createTag(QStringLiteral("pp1"), QStringLiteral("str(ORG_PLAT,5)+left(dtos(DAT),4)+str(NUM,10)"));
        t.createTag(QStringLiteral("pp2"), QStringLiteral("str(ORG_PLAT,5)+dtos(DAT)"));
    }

    // Collects one field from every record the current order, range and filter let first/next
    // reach, in forward order.
    std::vector<int> walk(Table &t, const char *field = "NUM")
    {
        std::vector<int> out;
        for (bool ok = t.first(); ok; ok = t.next())
            out.push_back(int(t.integer(QString::fromLatin1(field))));
        return out;
    }

    // Mirror of walk using last/prev, so comparing both directions checks the backward links of a
    // tag.
    std::vector<int> walkBack(Table &t, const char *field = "NUM")
    {
        std::vector<int> out;
        for (bool ok = t.last(); ok; ok = t.prev())
            out.push_back(int(t.integer(QString::fromLatin1(field))));
        return out;
    }

    // dir is declared before path on purpose: members initialise in declaration order, and path is
    // built from dir.
    ScratchDir dir;
    QString path = dir.path(QStringLiteral("pp.dbf"));
};

} // namespace

// Fifteen 2010 orders and three 2011 orders for org 7, plus one org 8 order. A range whose low and
// high are the same key prefix selects exactly the keys starting with it.
TEST_F(TableIndexTest, NextNumberPerOrganisationAndYearThroughRange)
{
    Table t;
    t.open(path, Table::Mode::Exclusive);
    std::vector<Order> orders;
    for (int n = 1; n <= 15; ++n)
        orders.push_back({7, QDate(2010, 3, n), n, 100.0 * n});
    for (int n = 1; n <= 3; ++n)
        orders.push_back({7, QDate(2011, 1, n), n, 1.0});
    orders.push_back({8, QDate(2010, 5, 5), 40, 1.0});
    fill(t, orders);
    makeTags(t);

    t.setOrder(QStringLiteral("PP1")); // tag names are found without regard to case
    // The bound is org 7 right-justified in five characters plus the year 2010. The last key in
    // that range ends in str(15,10), so the last record is NUM 15.
    t.setRange(QStringLiteral("    72010"), QStringLiteral("    72010"));
    ASSERT_TRUE(t.last());
    EXPECT_EQ(t.integer(QStringLiteral("NUM")), 15);
    EXPECT_EQ(t.visibleCount(), 15u);

    // No key starts with "    72012", so last fails and the visible count drops to zero.
    t.setRange(QStringLiteral("    72012"), QStringLiteral("    72012"));
    EXPECT_FALSE(t.last());
    EXPECT_EQ(t.visibleCount(), 0u);

    t.clearRange();
    // With the range gone, all 15 + 3 + 1 records are visible again.
    EXPECT_EQ(t.visibleCount(), 19u);
    // check returns a list of problems, and an empty list means the tags agree with the table. On
    // failure the lines are joined so they show in the message.
    EXPECT_TRUE(t.check().isEmpty()) << t.check().join(QLatin1Char('\n')).toStdString();
}

// Tags are created before any data here, so every key comes from the append/post path rather than
// from building a tag over existing records.
TEST_F(TableIndexTest, TagsFollowAppendEditAndDelete)
{
    Table t;
    t.open(path, Table::Mode::Exclusive);
    makeTags(t);
    fill(t, {{1, QDate(2026, 1, 5), 3, 1}, {1, QDate(2026, 1, 1), 1, 1}, {2, QDate(2026, 1, 2), 2, 1}});
    t.setOrder(QStringLiteral("pp1"));
    // Both org 1 records are in 2026, so NUM decides their order (1 before 3), and org 2 sorts
    // last.
    EXPECT_EQ(walk(t), (std::vector<int> {1, 3, 2}));
    EXPECT_EQ(walkBack(t), (std::vector<int> {2, 3, 1}));

    // An edit that moves the record in the order.
    ASSERT_TRUE(t.seek(QStringLiteral("    22026")));
    // The org 2 record becomes org 1 with NUM 0, giving key "    12026         0", which now sorts
    // before every other key.
    t.setInteger(QStringLiteral("ORG_PLAT"), 1);
    t.setInteger(QStringLiteral("NUM"), 0);
    t.post();
    EXPECT_EQ(walk(t), (std::vector<int> {0, 1, 3}));

    t.setOrder(QStringLiteral("pp2"));
    // pp2 ignores NUM: dates 2026-01-01 (num 1), 2026-01-02 (num 0) and 2026-01-05 (num 3) set the
    // order.
    EXPECT_EQ(walk(t), (std::vector<int> {1, 0, 3}));

    t.first();
    // Deletes the num 1 record, which is first under pp2. With default settings the walk then
    // skips it.
    t.deleteRecord();
    EXPECT_EQ(walk(t), (std::vector<int> {0, 3}));
    t.close();

    // Reopening shared shows the tags survived in the index file and that their names are stored
    // upper case.
    t.open(path, Table::Mode::Shared);
    t.openIndex();
    EXPECT_EQ(t.tagNames(), (QStringList {QStringLiteral("PP1"), QStringLiteral("PP2")}));
    t.setOrder(QStringLiteral("Pp1"));
    EXPECT_EQ(walk(t), (std::vector<int> {0, 3}));
    EXPECT_TRUE(t.check().isEmpty()) << t.check().join(QLatin1Char('\n')).toStdString();
}

TEST_F(TableIndexTest, SeekExactSoftAndPartial)
{
    Table t;
    t.open(path, Table::Mode::Exclusive);
    // Two org 1 records share the same year, so only NUM separates them in pp1.
    fill(t, {{1, QDate(2026, 1, 1), 10, 1}, {1, QDate(2026, 1, 1), 20, 1}, {3, QDate(2026, 1, 1), 30, 1}});
    makeTags(t);
    t.setOrder(QStringLiteral("pp1"));

    EXPECT_TRUE(t.seek(QStringLiteral("    1"))); // partial key
    EXPECT_EQ(t.integer(QStringLiteral("NUM")), 10);
    // A full 19-character key picks the second org 1 record rather than the first prefix match.
    EXPECT_TRUE(t.seek(QStringLiteral("    12026        20")));
    EXPECT_EQ(t.integer(QStringLiteral("NUM")), 20);

    // No key starts with "    2". A plain seek fails and leaves the table at eof.
    EXPECT_FALSE(t.seek(QStringLiteral("    2")));
    EXPECT_TRUE(t.eof());

    EngineSettings::instance().softSeek = true;
    // With soft seek on, a miss still returns false but stays on the next higher key instead of
    // eof.
    EXPECT_FALSE(t.seek(QStringLiteral("    2")));
    EXPECT_FALSE(t.eof());
    EXPECT_EQ(t.integer(QStringLiteral("NUM")), 30); // the next higher key
    // Nothing sorts after "    9", so even a soft seek ends at eof.
    EXPECT_FALSE(t.seek(QStringLiteral("    9")));
    EXPECT_TRUE(t.eof());
    EngineSettings::instance().softSeek = false;

    // With SET EXACT on, a partial key no longer matches.
    EngineSettings::instance().exact = true;
    EXPECT_FALSE(t.seek(QStringLiteral("    1")));
    EngineSettings::instance().exact = false;
    EXPECT_TRUE(t.seek(QStringLiteral("    1")));
}

// Tags on a single numeric, date and descending numeric field, each searched with a value of the
// matching type rather than a string key.
TEST_F(TableIndexTest, DescendingNumericAndDateTags)
{
    Table t;
    t.open(path, Table::Mode::Exclusive);
    fill(t, {{1, QDate(2025, 6, 1), 5, -10.5}, {1, QDate(2024, 1, 1), 7, 250}, {1, QDate(2026, 2, 2), 6, 0}});
    t.createTag(QStringLiteral("BYSUM"), QStringLiteral("SUM"));
    t.createTag(QStringLiteral("BYDATE"), QStringLiteral("DAT"));
    // The empty third argument means no filter, as the NAME tag later passes "SUM > 50" there. The
    // true fourth argument makes the tag descending, which tagDescending confirms.
    t.createTag(QStringLiteral("NUMDESC"), QStringLiteral("NUM"), QString(), true);

    t.setOrder(QStringLiteral("bysum"));
    // Sums -10.5, 0 and 250 belong to NUM 5, 6 and 7, so a negative value must sort below zero.
    EXPECT_EQ(walk(t), (std::vector<int> {5, 6, 7}));
    EXPECT_TRUE(t.seek(250.0));
    EXPECT_EQ(t.integer(QStringLiteral("NUM")), 7);
    EXPECT_TRUE(t.seek(-10.5));
    EXPECT_EQ(t.integer(QStringLiteral("NUM")), 5);

    t.setOrder(QStringLiteral("BYDATE"));
    // Dates 2024, 2025 and 2026 belong to NUM 7, 5 and 6.
    EXPECT_EQ(walk(t), (std::vector<int> {7, 5, 6}));
    EXPECT_TRUE(t.seek(QDate(2026, 2, 2)));
    EXPECT_EQ(t.integer(QStringLiteral("NUM")), 6);
    // Date bounds work as a range too. Only the 2024 record falls outside, so NUM 5 and 6 remain.
    t.setRange(QDate(2025, 1, 1), QDate(2026, 12, 31));
    EXPECT_EQ(walk(t), (std::vector<int> {5, 6}));
    t.clearRange();

    t.setOrder(QStringLiteral("numdesc"));
    EXPECT_TRUE(t.tagDescending(QStringLiteral("NUMDESC")));
    EXPECT_EQ(walk(t), (std::vector<int> {7, 6, 5}));
    EXPECT_EQ(walkBack(t), (std::vector<int> {5, 6, 7}));
    EXPECT_TRUE(t.seek(6));
    EXPECT_EQ(t.integer(QStringLiteral("NUM")), 6);
    EXPECT_TRUE(t.check().isEmpty()) << t.check().join(QLatin1Char('\n')).toStdString();
}

// Odd n goes to org 1 and even n to org 2, with SUM = 10n. The org 1 range keeps odd n, and SUM >
// 100 keeps n > 10, giving 11 through 19.
TEST_F(TableIndexTest, FilterCombinesWithRangeAndDeletedRecords)
{
    Table t;
    t.open(path, Table::Mode::Exclusive);
    std::vector<Order> orders;
    for (int n = 1; n <= 20; ++n)
        orders.push_back({n % 2 ? 1 : 2, QDate(2026, 1, n), n, double(n * 10)});
    fill(t, orders);
    makeTags(t);
    t.setOrder(QStringLiteral("pp1"));
    t.setRange(QStringLiteral("    1"), QStringLiteral("    1"));
    t.setFilter(QStringLiteral("SUM > 100"));
    EXPECT_EQ(walk(t), (std::vector<int> {11, 13, 15, 17, 19}));
    EXPECT_EQ(t.visibleCount(), 5u);

    // Seeks the NUM 15 record by its full pp1 key and deletes it, so both counting and backward
    // walking must skip it.
    t.seek(QStringLiteral("    12026        15"));
    t.deleteRecord();
    EXPECT_EQ(t.visibleCount(), 4u);
    EXPECT_EQ(walkBack(t), (std::vector<int> {19, 17, 13, 11}));

    // locate returns a record number, and that equals NUM here because records were appended in n
    // order. A miss returns 0 and leaves eof.
    EXPECT_EQ(t.locate(QStringLiteral("NUM = 17")), 17u);
    EXPECT_EQ(t.locate(QStringLiteral("NUM = 2")), 0u); // outside the range
    EXPECT_TRUE(t.eof());

    t.setFilter(QString());
    t.clearRange();
    // All 20 records minus the one deleted.
    EXPECT_EQ(t.visibleCount(), 19u);
    // An incomplete expression, an unknown field and a non-logical expression must each be refused
    // when the filter is set.
    EXPECT_THROW(t.setFilter(QStringLiteral("SUM >")), DbfError);
    EXPECT_THROW(t.setFilter(QStringLiteral("NOFIELD = 1")), DbfError);
    EXPECT_THROW(t.setFilter(QStringLiteral("SUM + 1")), DbfError);
}

// With exact off, string = compares only up to the right-hand length, so "Получатель 12" matches.
// Turning exact on after setFilter changes the result, which shows the setting is read at each
// evaluation.
TEST_F(TableIndexTest, FilterFollowsExactSettingAtRunTime)
{
    Table t;
    t.open(path, Table::Mode::Exclusive);
    fill(t, {{1, QDate(2026, 1, 1), 1, 1}, {1, QDate(2026, 1, 1), 12, 1}});
    t.setFilter(QStringLiteral("NAME_POL = \"Получатель 1\""));
    EXPECT_EQ(t.visibleCount(), 2u);
    EngineSettings::instance().exact = true;
    EXPECT_EQ(t.visibleCount(), 1u);
}

// The key-expression error must quote the expression. A tag name starting with a digit is refused,
// and so is creating a tag on a table not opened in Exclusive mode.
TEST_F(TableIndexTest, BadKeyExpressionNamesTheExpression)
{
    Table t;
    t.open(path, Table::Mode::Exclusive);
    try {
        t.createTag(QStringLiteral("bad"), QStringLiteral("str(NOFIELD,5)"));
        ADD_FAILURE();
    } catch (const DbfError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("str(NOFIELD,5)"))) << e.message().toStdString();
    }
    EXPECT_THROW(t.createTag(QStringLiteral("1bad"), QStringLiteral("NUM")), DbfError);
    t.close();
    Table shared;
    shared.open(dir.path(QStringLiteral("pp.dbf")));
    EXPECT_THROW(shared.createTag(QStringLiteral("x"), QStringLiteral("NUM")), DbfError) << "exclusive use is needed";
}

// The table is built in an inner scope so it is closed before its files are read. Each damaged
// index must be refused with a message naming pp.cdx, and the .dbf bytes must stay exactly as they
// were.
TEST_F(TableIndexTest, DamagedIndexIsDetectedOnOpenAndTableStaysIntact)
{
    {
        Table t;
        t.open(path, Table::Mode::Exclusive);
        fill(t, {{1, QDate(2026, 1, 1), 1, 1}});
        makeTags(t);
    }
    const QString cdx = dir.path(QStringLiteral("pp.cdx"));
    const QByteArray good = kvtest::readAll(cdx);
    const QByteArray table = kvtest::readAll(path);
    const std::vector<QByteArray> damaged = {
        QByteArray(),
        good.left(700),
        QByteArray(good.size(), '\xAB'),
        QByteArray("not an index at all").leftJustified(2048, '\0'),
    };
    for (const QByteArray &bytes : damaged) {
        kvtest::writeAll(cdx, bytes);
        Table t;
        t.open(path);
        try {
            t.openIndex();
            ADD_FAILURE() << "a damaged index opened";
        } catch (const DbfError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("pp.cdx"))) << e.message().toStdString();
        }
        EXPECT_EQ(kvtest::readAll(path), table);
    }
    // With no index file at all, openIndex must also throw.
    QFile::remove(cdx);
    Table t;
    t.open(path);
    EXPECT_THROW(t.openIndex(), DbfError);
}

// An index whose trees are lost (a write failed half-way, the file cut
// short) no longer opens; the tools build its tags anew from the
// definitions that survive in it, for any table.
TEST_F(TableIndexTest, ToolsRebuildAnIndexThatNoLongerOpensFromItsSurvivingTags)
{
    // 300 records spread over orgs 0 to 2 and all twelve months give the tag trees enough keys to
    // reach beyond their headers.
    std::vector<Order> orders;
    for (int n = 1; n <= 300; ++n)
        orders.push_back({n % 3, QDate(2026, 1 + n % 12, 1), n, double(n)});
    {
        Table t;
        t.open(path, Table::Mode::Exclusive);
        fill(t, orders);
        makeTags(t);
    }
    const QString cdx = dir.path(QStringLiteral("pp.cdx"));
    const QByteArray good = kvtest::readAll(cdx);
    // cut is the largest tag header offset plus 1024. Truncating there keeps every header and
    // drops what follows.
    uint32_t cut = 0;
    {
        auto file = CdxFile::open(cdx, true);
        for (const CdxTagInfo &tag : file->tags())
            cut = std::max(cut, tag.headerOffset + 1024); // both headers kept, the trees after them lost
    }
    // Both tool commands start from the same truncated file, rewritten from good on each pass.
    for (const char *command : {"reindex", "check --repair"}) {
        SCOPED_TRACE(command);
        kvtest::writeAll(cdx, good.left(int(cut)));
        {
            Table t;
            t.open(path);
            // Confirms the truncated index really is refused before the tool runs, so a passing
            // result comes from the rebuild.
            EXPECT_THROW(t.openIndex(), DbfError);
        }
        int exitCode = -1;
        const std::string output
            = kvtest::run(std::string(KV_BIN_DIR "/kvdbf ") + command + " " + kvtest::quote(path) + " 2>&1", &exitCode);
        EXPECT_EQ(exitCode, 0) << output;
        Table t;
        t.open(path);
        t.openIndex();
        EXPECT_TRUE(t.check().isEmpty()) << t.check().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(t.tagNames(), (QStringList {QStringLiteral("PP1"), QStringLiteral("PP2")}));
        t.setOrder(QStringLiteral("pp1"));
        // pp1 covers every record, so a full walk must see all 300.
        EXPECT_EQ(walk(t).size(), orders.size());
    }
    // With no definition left there is nothing to rebuild from: said so.
    kvtest::writeAll(cdx, QByteArray(2048, '\xAB'));
    // With the whole file overwritten, no tag definition survives, so reindex must fail and print
    // its explanation.
    int exitCode = -1;
    const std::string output
        = kvtest::run(std::string(KV_BIN_DIR "/kvdbf reindex ") + kvtest::quote(path) + " 2>&1", &exitCode);
    EXPECT_NE(exitCode, 0);
    EXPECT_NE(output.find("не сохранилось"), std::string::npos) << output;
}

// A fixed seed makes the 3000 steps repeatable. About 60% append, or any step on an empty table;
// 30% edit; 10% delete. The NAME tag's SUM > 50 filter makes edits move records in and out of it.
TEST_F(TableIndexTest, RandomEditsKeepEveryTagConsistent)
{
    Table t;
    t.open(path, Table::Mode::Exclusive);
    makeTags(t);
    t.createTag(QStringLiteral("NAME"), QStringLiteral("upper(NAME_POL)"), QStringLiteral("SUM > 50"));
    std::mt19937 rng(12345);
    for (int i = 0; i < 3000; ++i) {
        const int action = int(rng() % 10);
        const uint32_t count = t.recordCount();
        if (action < 6 || count == 0) {
            fill(t,
                {{int(rng() % 50), QDate(2020 + int(rng() % 5), 1 + int(rng() % 12), 1 + int(rng() % 28)),
                    int(rng() % 1000), double(rng() % 100)}});
        } else {
            // Record numbers are 1-based, so 1 + rng() % count spans 1..count. The chosen record
            // may already be deleted.
            t.go(1 + rng() % count);
            if (action < 9) {
                t.setInteger(QStringLiteral("ORG_PLAT"), int(rng() % 50));
                t.setNumber(QStringLiteral("SUM"), double(rng() % 100));
                t.setText(QStringLiteral("NAME_POL"), QStringLiteral("Имя %1").arg(rng() % 300));
                t.post();
            } else {
                t.deleteRecord();
            }
        }
    }
    EXPECT_TRUE(t.check().isEmpty()) << t.check().join(QLatin1Char('\n')).toStdString();
    t.setOrder(QStringLiteral("pp1"));
    const std::vector<int> forward = walk(t, "ORG_PLAT");
    // pp1 keys begin with ORG_PLAT, so the forward walk must give non-decreasing organisations.
    EXPECT_TRUE(std::is_sorted(forward.begin(), forward.end()));
    std::vector<int> backward = walkBack(t, "ORG_PLAT");
    std::reverse(backward.begin(), backward.end());
    // The reversed backward walk must match the forward walk exactly, which checks both link
    // directions of the tag.
    EXPECT_EQ(forward, backward);
}
