// Descending tags as FoxPro-compatible engines keep them: keys ascending in
// the tree, the order flag of the tag header set, the tag walked backwards.
// Older files of this program, whose descending trees hold their keys in
// descending order, are still read and maintained, and a rebuild turns them
// into the common layout.
#include "CdxFile.h"
#include "EngineSettings.h"
#include "Table.h"
#include "TestSupport.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

using namespace kv::dbf;

namespace {

class DescendingTagTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EngineSettings::instance() = EngineSettings();
        EngineSettings::instance().deletedHidden = false;
    }

    // Copies a table with its index into the scratch directory.
    QString copyTable(const QString &dbf, const QString &name)
    {
        const QString base = dbf.left(dbf.size() - 4);
        QFile::copy(dbf, dir.path(name + QStringLiteral(".dbf")));
        QFile::copy(base + QStringLiteral(".cdx"), dir.path(name + QStringLiteral(".cdx")));
        for (const QString &n : {name + QStringLiteral(".dbf"), name + QStringLiteral(".cdx")})
            QFile(dir.path(n)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return dir.path(name + QStringLiteral(".dbf"));
    }

    // Record numbers in the order index_dump lists them: the tree's order.
    static std::vector<uint32_t> indexDump(const QString &cdx, const QString &tag, const char *type)
    {
        const std::string listed = kvtest::run(
            std::string("index_dump --type ") + type + " " + kvtest::quote(cdx) + " " + tag.toStdString());
        std::vector<uint32_t> out;
        for (const QString &line : QString::fromLatin1(listed.c_str()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out.push_back(line.section(QLatin1Char(' '), -1).toUInt());
        return out;
    }

    static std::vector<uint32_t> walk(Table &t, const QString &tag)
    {
        t.setOrder(tag);
        std::vector<uint32_t> out;
        for (bool ok = t.first(); ok; ok = t.next())
            out.push_back(t.recNo());
        return out;
    }

    static std::vector<uint32_t> walkBack(Table &t)
    {
        std::vector<uint32_t> out;
        for (bool ok = t.last(); ok; ok = t.prev())
            out.insert(out.begin(), t.recNo());
        return out;
    }

    kvtest::ScratchDir dir;
};

} // namespace

// A tag written by FoxPro, declared descending by its header flag the way
// other engines write one: its ascending tree is walked backwards, seeks
// land, the check finds nothing, and our changes keep the tree ascending.
TEST_F(DescendingTagTest, ForeignAscendingTreeWithOrderFlagIsWalkedBackwards)
{
    if (!kvtest::haveFixtures())
        GTEST_SKIP() << "fixtures not found at " << KV_FIXTURES;
    const QString path = copyTable(kvtest::fixture(QStringLiteral("xbase/rooms.dbf")), QStringLiteral("rooms"));
    const QString cdx = dir.path(QStringLiteral("rooms.cdx"));
    const std::vector<uint32_t> ascending = indexDump(cdx, QStringLiteral("ROOMNAME"), "char");
    ASSERT_GT(ascending.size(), 3u);
    uint32_t header = 0;
    {
        auto file = CdxFile::open(cdx, true);
        header = file->tags()[size_t(file->findTag("ROOMNAME"))].headerOffset;
    }
    QByteArray bytes = kvtest::readAll(cdx);
    bytes[int(header) + 502] = 1;
    kvtest::writeAll(cdx, bytes);

    Table t;
    t.open(path);
    t.setOemTranslation(false);
    t.openIndex();
    EXPECT_TRUE(t.tagDescending(QStringLiteral("ROOMNAME")));
    const std::vector<uint32_t> expected(ascending.rbegin(), ascending.rend());
    EXPECT_EQ(walk(t, QStringLiteral("ROOMNAME")), expected);
    EXPECT_EQ(walkBack(t), expected);
    EXPECT_TRUE(t.check().isEmpty()) << t.check().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(t.seek(QStringLiteral("Bay  2")));
    EXPECT_EQ(t.text(0).trimmed(), QStringLiteral("Bay  2"));
    // The next key down is the one after it in a descending walk.
    ASSERT_TRUE(t.next());
    EXPECT_LE(t.text(0), QStringLiteral("Bay  2"));

    t.append();
    t.setText(QStringLiteral("ROOMNAME"), QStringLiteral("Bay  15"));
    t.post();
    const uint32_t added = t.recNo();
    t.close();
    std::vector<uint32_t> after = indexDump(cdx, QStringLiteral("ROOMNAME"), "char");
    t.open(path);
    t.setOemTranslation(false);
    t.openIndex();
    EXPECT_TRUE(t.check().isEmpty()) << t.check().join(QLatin1Char('\n')).toStdString();
    const std::vector<uint32_t> ours = walk(t, QStringLiteral("ROOMNAME"));
    EXPECT_EQ(std::vector<uint32_t>(after.rbegin(), after.rend()), ours);
    EXPECT_NE(std::find(ours.begin(), ours.end(), added), ours.end());
}

// An index written by an earlier version of this program: its descending
// trees hold their keys in descending order. They read and take changes as
// they are; a reindex writes them the common way, in the same tag order.
TEST_F(DescendingTagTest, OlderDescendingTreesReadAndRebuildTheCommonWay)
{
    const QString path = copyTable(
        QStringLiteral(KV_SOURCE_DIR "/tests/storage/fixtures/older_descending.dbf"), QStringLiteral("older"));
    const QString cdx = dir.path(QStringLiteral("older.cdx"));
    const std::vector<uint32_t> stored = indexDump(cdx, QStringLiteral("CNTD"), "num");
    ASSERT_EQ(stored.size(), 300u);

    Table t;
    t.open(path, Table::Mode::Exclusive);
    t.openIndex();
    EXPECT_TRUE(t.check().isEmpty()) << t.check().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(walk(t, QStringLiteral("CNTD")), stored);
    ASSERT_TRUE(t.seek(17));
    EXPECT_EQ(t.integer(QStringLiteral("CNT")), 17);
    t.append();
    t.setText(QStringLiteral("NAME"), QStringLiteral("N9999"));
    t.setInteger(QStringLiteral("CNT"), 25);
    t.post();
    EXPECT_TRUE(t.check().isEmpty()) << t.check().join(QLatin1Char('\n')).toStdString();
    const std::vector<uint32_t> before = walk(t, QStringLiteral("CNTD"));
    const std::vector<uint32_t> namesBefore = walk(t, QStringLiteral("NAMED"));

    for (const QString &name : t.tagNames())
        t.createTag(name, t.tagExpression(name), QString(), t.tagDescending(name));
    EXPECT_EQ(walk(t, QStringLiteral("CNTD")), before);
    EXPECT_EQ(walk(t, QStringLiteral("NAMED")), namesBefore);
    t.close();
    const std::vector<uint32_t> rebuilt = indexDump(cdx, QStringLiteral("CNTD"), "num");
    EXPECT_EQ(std::vector<uint32_t>(rebuilt.rbegin(), rebuilt.rend()), before);
}
