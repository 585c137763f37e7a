// The definitions service on a real data root: saved parameter values,
// lookups and what a run writes back.
#include "ReportDefinitions.h"
#include "DeliveredRoot.h"
#include "MassotFields.h"
#include "TDMform.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace kv::reports;

namespace {

class ReportDefinitionsTest : public ::testing::Test {
protected:
    // Each test works on its own copy of the delivered data root, so writes do not reach the
    // delivered files. An ASSERT failure here stops the test before dm is made.
    void SetUp() override
    {
        ASSERT_TRUE(kvtest::copyDeliveredRoot(dir.path(QStringLiteral("root"))));
        dm = std::make_unique<kv::storage::TDMform>(dir.path(QStringLiteral("root")));
    }
    kvtest::ScratchDir dir;
    std::unique_ptr<kv::storage::TDMform> dm;
};

TEST_F(ReportDefinitionsTest, SavedValuesByShortAndLongKey)
{
    // The letter is followed by the number right-aligned in five characters: 7 gives "r    7".
    const QString key = ReportDefinitions::psKey(QLatin1Char('r'), 7);
    EXPECT_EQ(key, QStringLiteral("r    7"));
    EXPECT_TRUE(dm->InitPS(key, QStringLiteral("ПОРОГ")).isEmpty());
    dm->SavePS(key, QStringLiteral("Name=ПОРОГ,Value=\"150\";\r\n"));
    EXPECT_EQ(dm->InitPS(key, QStringLiteral("ПОРОГ")), QStringLiteral("150"));
    // A longer key that begins with the short key reads the same saved values.
    EXPECT_EQ(dm->InitPS(key + QStringLiteral("     0"), QStringLiteral("ПОРОГ")), QStringLiteral("150"));
    // a second save replaces the values instead of adding a record
    dm->SavePS(key, QStringLiteral("Name=ПОРОГ,Value=\"200\";\r\n"));
    EXPECT_EQ(dm->InitPS(key, QStringLiteral("ПОРОГ")), QStringLiteral("200"));
    EXPECT_EQ(dm->TablePS.isOpen() ? 1 : 0, 0) << "the service keeps its own handle";
}

TEST_F(ReportDefinitionsTest, DeliveredDefinitionsAreFoundAndWrittenBack)
{
    ReportDefinitions &defs = dm->reports();
    const auto all = defs.list();
    ASSERT_FALSE(all.empty());
    // Separators and kinds other than SP are skipped. Lookup by number and by lowercased title
    // must both give the definition's own record, so title lookup ignores case.
    for (const ReportDefinition &d : all) {
        if (d.kind != QLatin1String("SP") || d.isSeparator())
            continue;
        EXPECT_EQ(defs.findNumber(d.number), d.recNo) << d.title.toStdString();
        EXPECT_EQ(defs.findTitle(d.title.toLower()), d.recNo) << d.title.toStdString();
    }
    // The first SP definition is used as the record to write back to.
    const ReportDefinition first = *std::find_if(all.begin(), all.end(), [](auto &d) { return d.kind == "SP"; });
    ReportDefinitions::RunChoices c;
    c.itogOnly = true;
    c.sort = 2;
    c.descent = true;
    c.dat1 = QDate(2026, 1, 1);
    c.dat2 = QDate(2026, 3, 1);
    defs.writeBack(first.recNo, c);
    const auto back = defs.read(first.recNo);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->itogOnly);
    EXPECT_EQ(back->sort, 2);
    EXPECT_TRUE(back->descent);
    EXPECT_EQ(back->dat2, QDate(2026, 3, 1));
    // writeBack stores only the run choices; the field texts read back unchanged.
    EXPECT_EQ(back->fields, first.fields) << "a write-back leaves the texts alone";
    // A record number past the end gives an empty result.
    EXPECT_FALSE(defs.read(100000));
}

} // namespace
