// Files written by other xBase programs read exactly as Perl XBase reads
// them: records through dbf_dump, tag order through index_dump.
#include "EngineSettings.h"
#include "Table.h"
#include "TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace kv::dbf;

namespace {

// Each test starts from default engine settings with deleted records shown, and is skipped when
// the shared fixtures are absent.
class FixtureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!kvtest::haveFixtures())
            GTEST_SKIP() << "fixtures not found at " << KV_FIXTURES;
        // Resets the shared settings singleton so that changes made by an earlier test cannot
        // alter what these tests read.
        EngineSettings::instance() = EngineSettings();
        EngineSettings::instance().deletedHidden = false; // the dumps list every record
    }

    // Records as dbf_dump prints them: fields joined by ':'.
    static QStringList perlRecords(const QString &dbf)
    {
        // Runs dbf_dump on the quoted path, decodes its output as Latin-1 and drops empty lines,
        // giving one string per record.
        const std::string out = kvtest::run("dbf_dump " + kvtest::quote(dbf));
        return QString::fromLatin1(out.c_str()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

} // namespace

TEST_F(FixtureTest, RoomsRecordsMatchDbfDump)
{
    Table t;
    t.open(kvtest::fixture(QStringLiteral("xbase/rooms.dbf")));
    // OEM translation is off, so field text can be compared with dbf_dump's Latin-1 output.
    t.setOemTranslation(false);
    QStringList ours;
    // No tag is set yet, so first and next walk the records in file order, the same order as the
    // dump's lines.
    for (bool ok = t.first(); ok; ok = t.next()) {
        QStringList fields;
        for (int i = 0; i < t.fieldCount(); ++i)
            fields << t.text(i);
        ours << fields.join(QLatin1Char(':'));
    }
    EXPECT_EQ(ours, perlRecords(kvtest::fixture(QStringLiteral("xbase/rooms.dbf"))));
}

TEST_F(FixtureTest, RoomsTagsFollowIndexDumpOrder)
{
    Table t;
    t.open(kvtest::fixture(QStringLiteral("xbase/rooms.dbf")));
    t.setOemTranslation(false);
    t.openIndex();
    const QStringList tags = t.tagNames();
    ASSERT_TRUE(tags.contains(QStringLiteral("ROOMNAME")));
    for (const QString &tag : tags) {
        const std::string listed = kvtest::run("index_dump --type char "
            + kvtest::quote(kvtest::fixture(QStringLiteral("xbase/rooms.cdx"))) + " " + tag.toStdString());
        std::vector<uint32_t> theirs;
        for (const QString &line : QString::fromLatin1(listed.c_str()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            theirs.push_back(line.section(QLatin1Char(' '), -1).toUInt());
        // The tag name is lower-cased here to check that setOrder matches names regardless of
        // case.
        t.setOrder(tag.toLower()); // names match without regard to case
        std::vector<uint32_t> ours;
        for (bool ok = t.first(); ok; ok = t.next())
            ours.push_back(t.recNo());
        EXPECT_EQ(ours, theirs) << "tag " << tag.toStdString();
    }
    // Seek on a tag written by another program.
    t.setOrder(QStringLiteral("ROOMNAME"));
    // The search key keeps both inner spaces, and the field is trimmed before it is compared.
    EXPECT_TRUE(t.seek(QStringLiteral("Bay  2")));
    EXPECT_EQ(t.text(0).trimmed(), QStringLiteral("Bay  2"));
}

TEST_F(FixtureTest, VisualFoxProTableWithMemosMatchesDbfDump)
{
    Table t;
    t.open(kvtest::fixture(QStringLiteral("xbase/afox5.dbf")));
    // No setOemTranslation call is made here, so text is read with the default setting.
    EXPECT_EQ(t.fieldType(QStringLiteral("DESC")), 'M');
    QStringList ours;
    for (bool ok = t.first(); ok; ok = t.next()) {
        QStringList fields;
        for (int i = 0; i < t.fieldCount(); ++i)
            fields << t.text(i);
        ours << fields.join(QLatin1Char(':'));
    }
    EXPECT_EQ(ours, perlRecords(kvtest::fixture(QStringLiteral("xbase/afox5.dbf"))));
}
