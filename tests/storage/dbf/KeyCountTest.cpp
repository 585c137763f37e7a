// Counting the keys of a range from the leaf pages equals counting them by
// walking, for ranges inside one leaf, across many leaves, empty ones and
// open ends, on ascending and descending tags, with changes not yet written.
#include "EngineSettings.h"
#include "Table.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <vector>

using namespace kv::dbf;

namespace {

struct RangeCase {
    const char *name;
    const char *tag;
    QVariant low, high; // both null: no range
};

uint32_t walkCount(Table &t)
{
    uint32_t n = 0;
    for (bool ok = t.first(); ok; ok = t.next())
        ++n;
    return n;
}

class KeyCountTest : public ::testing::TestWithParam<RangeCase> {
protected:
    static void SetUpTestSuite()
    {
        EngineSettings::instance() = EngineSettings();
        EngineSettings::instance().deletedHidden = false;
        path_ = new QString(dir_->path(QStringLiteral("orders.dbf")));
        Table::create(*path_, {{"ORG", 'N', 5, 0, 0}, {"NUM", 'N', 10, 0, 0}});
        Table t;
        t.open(*path_, Table::Mode::Exclusive);
        t.beginBatch();
        // 7 organisations, 3000 orders: organisation 3 has none.
        for (int i = 0; i < 3000; ++i) {
            t.append();
            const int org = 1 + (i * 5) % 7;
            t.setInteger(QStringLiteral("ORG"), org == 3 ? 4 : org);
            t.setInteger(QStringLiteral("NUM"), i);
            t.post();
        }
        t.endBatch();
        t.createTag(QStringLiteral("ORGNUM"), QStringLiteral("str(ORG,5)+str(NUM,10)"));
        t.createTag(QStringLiteral("ORGDESC"), QStringLiteral("str(ORG,5)+str(NUM,10)"), QString(), true);
    }
    static void TearDownTestSuite()
    {
        delete path_;
        path_ = nullptr;
    }

    static kvtest::ScratchDir *dir_;
    static QString *path_;
};

kvtest::ScratchDir *KeyCountTest::dir_ = new kvtest::ScratchDir;
QString *KeyCountTest::path_ = nullptr;

} // namespace

TEST_P(KeyCountTest, LeafCountEqualsWalk)
{
    const RangeCase &c = GetParam();
    Table t;
    t.open(*path_);
    t.openIndex();
    t.setOrder(QString::fromLatin1(c.tag));
    // Changes kept in memory (inside a batch) must be counted too.
    t.beginBatch();
    for (int i = 0; i < 40; ++i) {
        t.append();
        t.setInteger(QStringLiteral("ORG"), 2);
        t.setInteger(QStringLiteral("NUM"), 100000 + i);
        t.post();
    }
    if (!c.low.isNull() || !c.high.isNull())
        t.setRange(c.low, c.high);
    EXPECT_EQ(t.keyCount(), walkCount(t));
    EXPECT_EQ(t.visibleCount(), walkCount(t));
    t.cancel();
    t.endBatch();
}

// The place of a key read from the leaf pages is its place in the walk,
// and going to a place lands on the record walked there.
TEST_P(KeyCountTest, KeyPositionEqualsWalk)
{
    const RangeCase &c = GetParam();
    Table t;
    t.open(*path_);
    t.openIndex();
    t.setOrder(QString::fromLatin1(c.tag));
    if (!c.low.isNull() || !c.high.isNull())
        t.setRange(c.low, c.high);
    std::vector<uint32_t> walked;
    for (bool ok = t.first(); ok; ok = t.next())
        walked.push_back(t.recNo());
    for (size_t i = 0; i < walked.size(); i += 1 + i % 5) {
        t.go(walked[i]);
        ASSERT_EQ(t.keyPosition(), uint32_t(i));
        t.go(1);
        ASSERT_TRUE(t.goKeyPosition(uint32_t(i)));
        ASSERT_EQ(t.recNo(), walked[i]);
        // The walk goes on from the record reached.
        if (i + 1 < walked.size()) {
            ASSERT_TRUE(t.next());
            ASSERT_EQ(t.recNo(), walked[i + 1]);
        }
    }
    EXPECT_FALSE(t.goKeyPosition(uint32_t(walked.size())));
    EXPECT_TRUE(t.eof());
}

INSTANTIATE_TEST_SUITE_P(Ranges, KeyCountTest,
    ::testing::Values(RangeCase {"Whole", "ORGNUM", {}, {}}, RangeCase {"WholeDescending", "ORGDESC", {}, {}},
        RangeCase {"OneOrganisation", "ORGNUM", QStringLiteral("    2"), QStringLiteral("    2")},
        RangeCase {"OneOrganisationDescending", "ORGDESC", QStringLiteral("    2"), QStringLiteral("    2")},
        RangeCase {"SeveralOrganisations", "ORGNUM", QStringLiteral("    2"), QStringLiteral("    5")},
        RangeCase {"SeveralDescending", "ORGDESC", QStringLiteral("    5"), QStringLiteral("    2")},
        RangeCase {"NoOrders", "ORGNUM", QStringLiteral("    3"), QStringLiteral("    3")},
        RangeCase {"NoOrdersDescending", "ORGDESC", QStringLiteral("    3"), QStringLiteral("    3")},
        RangeCase {"InsideOneLeaf", "ORGNUM", QStringLiteral("    1         7"), QStringLiteral("    1        21")},
        RangeCase {"LowAboveHigh", "ORGNUM", QStringLiteral("    6"), QStringLiteral("    2")},
        RangeCase {"BeyondTheLast", "ORGNUM", QStringLiteral("    9"), QStringLiteral("    9")}),
    [](const ::testing::TestParamInfo<RangeCase> &info) { return std::string(info.param.name); });
