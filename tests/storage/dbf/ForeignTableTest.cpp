// Tables and indexes written by other programs: Visual FoxPro and dBase
// variants, headers other readers accept, and every field width and type a
// header can declare. Real files from the shared fixtures and small files
// built here, one a class of fault.
#include "CdxFile.h"
#include "DbfError.h"
#include "EngineSettings.h"
#include "KeyEncoder.h"
#include "Table.h"
#include "TestSupport.h"

#include <QStringList>
#include <cstring>
#include <gtest/gtest.h>
#include <map>

using namespace kv::dbf;

namespace {

struct FieldSpec {
    std::string name;
    char type;
    int width;
    int decimals = 0;
    uint8_t flags = 0; // Visual FoxPro: 0x02 nullable
};

void put16(std::string &b, size_t at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

// Header and records of a table as another writer lays them out; delta
// makes the declared record length differ from the fields' sum.
std::string tableBytes(
    uint8_t version, const std::vector<FieldSpec> &fields, const std::vector<std::string> &records, int delta = 0)
{
    const bool vfp = version == 0x30 || version == 0x31 || version == 0x32;
    const int headerLength = 32 + 32 * int(fields.size()) + 1 + (vfp ? 263 : 0);
    int recordLength = 1;
    for (const FieldSpec &f : fields)
        recordLength += f.width;
    recordLength += delta;
    std::string b(size_t(headerLength), '\0');
    b[0] = char(version);
    b[1] = char(124);
    b[2] = 1;
    b[3] = 1;
    b[4] = char(records.size());
    put16(b, 8, headerLength);
    put16(b, 10, recordLength);
    size_t pos = 32;
    for (const FieldSpec &f : fields) {
        b.replace(pos, f.name.size(), f.name);
        b[pos + 11] = f.type;
        b[pos + 16] = char(f.width);
        b[pos + 17] = char(f.decimals);
        b[pos + 18] = char(f.flags);
        pos += 32;
    }
    b[pos] = 0x0D;
    for (std::string r : records) {
        r.resize(size_t(recordLength), ' ');
        b += r;
    }
    b += '\x1A';
    return b;
}

// An empty FoxPro memo file (block size 64) or dBase one (512).
QByteArray emptyMemo(bool dbase)
{
    QByteArray m(512, '\0');
    m[3] = dbase ? 1 : 8;
    if (!dbase)
        m[7] = 64;
    return m;
}

class ForeignTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EngineSettings::instance() = EngineSettings();
        EngineSettings::instance().deletedHidden = false;
    }

    QString write(const QString &name, const std::string &bytes)
    {
        const QString path = dir_.path(name);
        kvtest::writeAll(path, QByteArray::fromStdString(bytes));
        return path;
    }

    // A Visual FoxPro table with an Integer ID (-5, 300, 7) and a nullable
    // NAME (Bob, Ann, Cid).
    QString keyLayoutTable(const QString &name)
    {
        auto le32 = [](int32_t v) {
            std::string s(4, '\0');
            for (int i = 0; i < 4; ++i)
                s[size_t(i)] = char((uint32_t(v) >> (8 * i)) & 0xFF);
            return s;
        };
        const std::vector<FieldSpec> fields
            = {{"ID", 'I', 4}, {"NAME", 'C', 5, 0, 0x02}, {"_NullFlags", '0', 1, 0, 0x05}};
        return write(name,
            tableBytes(0x30, fields,
                {" " + le32(-5) + "Bob  " + std::string(1, '\0'), " " + le32(300) + "Ann  " + std::string(1, '\0'),
                    " " + le32(7) + "Cid  " + std::string(1, '\0')}));
    }

    static QString wild(const char *name) { return kvtest::fixture(QStringLiteral("wild/dbf/")) + QLatin1String(name); }
    static bool haveWild() { return QFile::exists(wild("Samples__Northwind__region.dbf")); }

    static std::string kvdbf(const QString &args, int *exitCode = nullptr)
    {
        return kvtest::run(std::string(KV_BIN_DIR "/kvdbf ") + args.toStdString() + " 2>&1", exitCode);
    }

    // Reads every field of every record through each accessor.
    static void readAll(Table &t)
    {
        for (bool ok = t.first(); ok; ok = t.next())
            for (int i = 0; i < t.fieldCount(); ++i) {
                const QString name = t.fieldName(i);
                (void)t.text(i);
                (void)t.value(i);
                (void)t.number(name);
                (void)t.logical(name);
                (void)t.date(name);
            }
    }

    kvtest::ScratchDir dir_;
};

} // namespace

// Every type letter at every width, in FoxPro, Visual FoxPro and dBase
// tables: the table reads, or opening refuses it with DbfError; no other
// exception, no read outside the record.
TEST_F(ForeignTableTest, EveryWidthOfEveryTypeReadsOrIsRefused)
{
    const std::string types = "CNDLMFBGIYTPVWQ0@+O";
    const uint8_t versions[] = {0x03, 0x30, 0x8B};
    const int widths[] = {1, 2, 3, 4, 7, 8, 9, 10, 20, 255};
    int opened = 0;
    for (uint8_t version : versions)
        for (char type : types)
            for (int width : widths) {
                SCOPED_TRACE(
                    testing::Message() << "version " << int(version) << " type " << type << " width " << width);
                const std::vector<FieldSpec> fields = {{"A", type, width}, {"B", 'C', 2}};
                write(QStringLiteral("t.dbf"),
                    tableBytes(version, fields,
                        {" " + std::string(size_t(width), '1') + "xy",
                            " " + std::string(size_t(width), '\xFF') + "xy"}));
                kvtest::writeAll(dir_.path(QStringLiteral("t.fpt")), emptyMemo(false));
                kvtest::writeAll(dir_.path(QStringLiteral("t.dbt")), emptyMemo(true));
                Table t;
                try {
                    t.open(dir_.path(QStringLiteral("t.dbf")));
                } catch (const DbfError &) {
                    continue;
                }
                ++opened;
                try {
                    readAll(t);
                } catch (const DbfError &) {
                    // a memo pointer outside the memo file is damage, said as such
                }
                (void)t.check();
                t.go(2);
                EXPECT_EQ(t.text(QStringLiteral("B")), QStringLiteral("xy"));
            }
    EXPECT_GT(opened, 0);
}

TEST_F(ForeignTableTest, BinaryFieldsDecodeOnlyAtTheirOwnWidth)
{
    // I of 4 bytes is an integer, T of 8 a date and time; narrower ones show their bytes.
    std::string rec = " ";
    rec += std::string("\xFE\xFF\xFF\xFF", 4); // I(4) = -2
    rec += std::string("\x8C\x84\x25\x00\x80\xEE\x36\x00", 8); // T(8): day 2458764, 3 600 000 ms
    rec += std::string("\x01\x02", 2); // T(2)
    write(QStringLiteral("b.dbf"), tableBytes(0x30, {{"I", 'I', 4}, {"T", 'T', 8}, {"S", 'T', 2}}, {rec}));
    Table t;
    t.open(dir_.path(QStringLiteral("b.dbf")));
    EXPECT_EQ(t.text(0), QStringLiteral("-2"));
    EXPECT_EQ(t.text(1), QStringLiteral("07.10.2019 01:00:00"));
    EXPECT_EQ(t.text(2), QStringLiteral("0102"));
}

// Headers other readers accept are read, with a warning, and never written.
TEST_F(ForeignTableTest, LenientHeadersReadWithWarningAndStayReadOnly)
{
    const struct {
        const char *name;
        std::vector<FieldSpec> fields;
        int delta;
        QString firstValue;
    } cases[] = {
        {"record one byte longer than the fields", {{"NAME", 'C', 4}, {"N", 'N', 3}}, +1, QStringLiteral("abcd")},
        {"record one byte shorter than the fields", {{"NAME", 'C', 4}, {"N", 'N', 3}}, -1, QStringLiteral("abcd")},
        {"no fields at all", {}, 0, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path
            = write(QStringLiteral("l.dbf"), tableBytes(0x03, c.fields, {" abcd 12", " efgh 34"}, c.delta));
        const QByteArray before = kvtest::readAll(path);
        Table t;
        t.open(path, Table::Mode::Shared);
        EXPECT_EQ(t.recordCount(), 2u);
        EXPECT_EQ(t.warnings().size(), 1);
        if (t.fieldCount() > 0) {
            EXPECT_EQ(t.text(0), c.firstValue);
            EXPECT_THROW(t.setValue(0, QStringLiteral("zz")), DbfError);
        }
        EXPECT_THROW(t.append(), DbfError);
        t.close();
        EXPECT_EQ(kvtest::readAll(path), before);
        int exitCode = -1;
        const std::string out
            = kvdbf(QStringLiteral("check ") + QString::fromStdString(kvtest::quote(path)), &exitCode);
        EXPECT_EQ(exitCode, 0) << out;
        EXPECT_NE(out.find("Предупреждение"), std::string::npos) << out;
    }
    // Two bytes off is no longer a small slip: the header is refused.
    write(QStringLiteral("far.dbf"), tableBytes(0x03, {{"NAME", 'C', 4}}, {" abcd"}, +2));
    Table t;
    EXPECT_THROW(t.open(dir_.path(QStringLiteral("far.dbf"))), DbfError);
}

TEST_F(ForeignTableTest, NumbersPaddedWithNulBytesReadWithCheckWarning)
{
    const QString path = write(QStringLiteral("n.dbf"),
        tableBytes(0x03, {{"SUM", 'N', 8, 2}, {"CNT", 'N', 4}},
            {std::string(" \0\0\0 12.50", 9) + std::string("7\0\0\0", 4)}));
    Table t;
    t.open(path);
    EXPECT_DOUBLE_EQ(t.number(QStringLiteral("SUM")), 12.5);
    EXPECT_DOUBLE_EQ(t.number(QStringLiteral("CNT")), 7);
    EXPECT_TRUE(t.evaluateLogical(QStringLiteral("SUM + CNT = 19.5")));
    EXPECT_TRUE(t.check().isEmpty());
    EXPECT_EQ(t.warnings().size(), 1);
}

TEST_F(ForeignTableTest, DumpPrintsEveryFieldAsDeclared)
{
    // A name in UTF-8, a name given twice, a general field with binary contents.
    const std::string rec = " abc5z 8";
    QByteArray memo = emptyMemo(false);
    memo[3] = 9; // next free block after ours
    QByteArray block(64, '\0');
    block[3] = 0; // type 0: binary
    block[7] = 5; // length 5
    block.replace(8, 5, QByteArray("\x00\x01\x02\x1A\n", 5));
    memo += block;
    kvtest::writeAll(dir_.path(QStringLiteral("d.fpt")), memo);
    write(QStringLiteral("d.dbf"),
        tableBytes(0xF5, {{"\xD0\x98\xD0\x9C\xD0\xAF", 'C', 3}, {"X", 'N', 1}, {"X", 'C', 1}, {"PIC", 'G', 2}}, {rec}));
    const std::string out
        = kvdbf(QStringLiteral("dump ") + QString::fromStdString(kvtest::quote(dir_.path(QStringLiteral("d.dbf")))));
    EXPECT_NE(out.find("# ИМЯ C 3 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("# X N 1 0\n# X C 1 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("# PIC G 2 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("5 байт"), std::string::npos) << out;
    EXPECT_EQ(out.find('\x01'), std::string::npos) << "binary contents printed raw";
}

// Visual FoxPro: B is a double, not a memo; dBase IV keeps memos in .dbt
// with a length before each.
TEST_F(ForeignTableTest, VisualFoxProDoubleAndDbaseFourMemo)
{
    double d = -1234.5;
    std::string bits(8, '\0');
    std::memcpy(bits.data(), &d, 8);
    write(QStringLiteral("v.dbf"), tableBytes(0x30, {{"AMOUNT", 'B', 8, 2}}, {" " + bits}));
    Table v;
    v.open(dir_.path(QStringLiteral("v.dbf"))); // no memo file asked for
    EXPECT_DOUBLE_EQ(v.number(QStringLiteral("AMOUNT")), -1234.5);

    QByteArray dbt(512, '\0');
    dbt[0] = 2;
    dbt[20] = 0; // block size 512 at byte 20
    dbt[21] = 2;
    QByteArray block(512, '\x1A');
    block.replace(0, 8, QByteArray("\xFF\xFF\x08\x00\x0F\x00\x00\x00", 8)); // 7 bytes of text
    block.replace(8, 7, "memo\x1A!?");
    dbt += block;
    kvtest::writeAll(dir_.path(QStringLiteral("m.dbt")), dbt);
    write(QStringLiteral("m.dbf"), tableBytes(0x8B, {{"NOTE", 'M', 10}}, {"          1"}));
    Table m;
    m.open(dir_.path(QStringLiteral("m.dbf")));
    EXPECT_EQ(m.text(0), QStringLiteral("memo\x1A!?")); // the length decides, not an end mark
    EXPECT_TRUE(m.check().isEmpty());
}

TEST_F(ForeignTableTest, IntegerKeysSortAsNumbers)
{
    const double values[] = {-2147483648.0, -70000, -1, 0, 1, 255, 256, 2147483647.0};
    for (size_t i = 1; i < std::size(values); ++i)
        EXPECT_LT(encodeIntegerKey(values[i - 1]), encodeIntegerKey(values[i])) << values[i];
    EXPECT_EQ(encodeIntegerKey(1), std::string("\x80\x00\x00\x01", 4));
}

// Index keys as Visual FoxPro builds them: an Integer field's 4-byte key,
// and a nullable column's key after a marker byte.
TEST_F(ForeignTableTest, VisualFoxProKeyLayoutsCheckAndSeek)
{
    const QString path = keyLayoutTable(QStringLiteral("k.dbf"));
    {
        auto cdx = CdxFile::create(dir_.path(QStringLiteral("k.cdx")));
        CdxTagInfo id;
        id.name = "ID";
        id.keyExpr = "id";
        id.keyLength = 4;
        id.keyType = 'N';
        cdx->createTag(id, {{encodeIntegerKey(-5), 1}, {encodeIntegerKey(300), 2}, {encodeIntegerKey(7), 3}});
        CdxTagInfo name;
        name.name = "NAME";
        name.keyExpr = "name";
        name.keyLength = 6;
        cdx->createTag(name,
            {{std::string("\x80") + "Bob  ", 1}, {std::string("\x80") + "Ann  ", 2},
                {std::string("\x80") + "Cid  ", 3}});
        cdx->flush();
    }
    Table t;
    t.open(path);
    t.openIndex();
    EXPECT_TRUE(t.check().isEmpty()) << t.check().join(QLatin1Char('\n')).toStdString();
    t.setOrder(QStringLiteral("ID"));
    EXPECT_TRUE(t.seek(7));
    EXPECT_EQ(t.recNo(), 3u);
    t.setOrder(QStringLiteral("NAME"));
    EXPECT_TRUE(t.seek(QStringLiteral("Bob")));
    EXPECT_EQ(t.recNo(), 1u);
}

// Tags we build over such columns get the same layouts, so that Visual
// FoxPro reads our indexes: 4-byte Integer keys, a marker before nullable keys.
TEST_F(ForeignTableTest, NewTagsOverIntegerAndNullableColumnsHaveVisualFoxProKeys)
{
    const QString path = keyLayoutTable(QStringLiteral("n.dbf"));
    {
        Table t;
        t.open(path, Table::Mode::Exclusive);
        t.createTag(QStringLiteral("ID"), QStringLiteral("ID"));
        t.createTag(QStringLiteral("NAME"), QStringLiteral("NAME"));
    }
    const auto cdx = CdxFile::open(dir_.path(QStringLiteral("n.cdx")), true);
    std::map<std::string, int> lengths;
    for (const CdxTagInfo &tag : cdx->tags())
        lengths[tag.name] = tag.keyLength;
    EXPECT_EQ(lengths["ID"], 4);
    EXPECT_EQ(lengths["NAME"], 6);

    Table t;
    t.open(path);
    t.openIndex();
    EXPECT_TRUE(t.check().isEmpty()) << t.check().join(QLatin1Char('\n')).toStdString();
    t.setOrder(QStringLiteral("ID"));
    std::vector<uint32_t> order;
    for (bool more = t.first(); more; more = t.next())
        order.push_back(t.recNo());
    EXPECT_EQ(order, (std::vector<uint32_t> {1, 3, 2})) << "-5, 7, 300";
    EXPECT_TRUE(t.seek(300));
    EXPECT_EQ(t.recNo(), 2u);
    t.setOrder(QStringLiteral("NAME"));
    EXPECT_TRUE(t.seek(QStringLiteral("Cid")));
    EXPECT_EQ(t.recNo(), 3u);
}

TEST_F(ForeignTableTest, NodeAttributeBitsOfVisualFoxProAreAccepted)
{
    // Our own index with the further attribute bit set on every node.
    const QString path
        = write(QStringLiteral("a.dbf"), tableBytes(0x03, {{"NAME", 'C', 4}}, {" bbbb", " aaaa", " cccc"}));
    {
        Table t;
        t.open(path, Table::Mode::Exclusive);
        t.createTag(QStringLiteral("NAME"), QStringLiteral("NAME"));
    }
    QByteArray cdx = kvtest::readAll(dir_.path(QStringLiteral("a.cdx")));
    for (qsizetype at = 1024; at + 512 <= cdx.size(); at += 512)
        if (uchar(cdx[at]) <= 3 && cdx[at + 1] == 0 && uchar(cdx[at + 2]) > 0)
            cdx[at] = char(cdx[at] | 4);
    kvtest::writeAll(dir_.path(QStringLiteral("a.cdx")), cdx);
    Table t;
    t.open(path);
    t.openIndex();
    EXPECT_TRUE(t.check().isEmpty()) << t.check().join(QLatin1Char('\n')).toStdString();
    t.setOrder(QStringLiteral("NAME"));
    ASSERT_TRUE(t.first());
    EXPECT_EQ(t.text(0), QStringLiteral("aaaa"));
}

TEST_F(ForeignTableTest, UnreadableIndexLeavesTableReadableWithOneWarning)
{
    const QString path = write(QStringLiteral("u.dbf"), tableBytes(0x03, {{"NAME", 'C', 4}}, {" bbbb", " aaaa"}));
    kvtest::writeAll(dir_.path(QStringLiteral("u.cdx")), QByteArray(1536, '\x7F'));
    Table t;
    t.open(path);
    EXPECT_FALSE(t.openIndexForReading());
    EXPECT_EQ(t.warnings().size(), 1);
    EXPECT_EQ(t.locate(QStringLiteral("NAME = 'aaaa'")), 2u); // search by scan
    EXPECT_THROW(t.append(), DbfError);

    int exitCode = -1;
    const std::string out
        = kvdbf(QStringLiteral("dump ") + QString::fromStdString(kvtest::quote(path)) + QStringLiteral(" --tag NAME"),
            &exitCode);
    EXPECT_EQ(exitCode, 0) << out;
    EXPECT_NE(out.find("aaaa"), std::string::npos) << out;
    size_t warnings = 0;
    for (size_t at = out.find("Предупреждение"); at != std::string::npos; at = out.find("Предупреждение", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 1u) << out;
}

// The real files in the shared fixtures.
TEST_F(ForeignTableTest, WildTablesReadAndTheirIndexesCheckClean)
{
    if (!haveWild())
        GTEST_SKIP() << "no wild fixtures";
    const char *tables[] = {"Samples__Northwind__region.dbf", "Samples__Northwind__categories.dbf",
        "DBFFile__test__fixtures__vfp9_30.dbf", "javadbf__resources__fixtures__dbase_8b.dbf",
        "dbf__spec__fixtures__dbase_03_cyrillic.dbf"};
    for (const char *name : tables) {
        SCOPED_TRACE(name);
        Table t;
        t.open(wild(name));
        readAll(t);
        // Every index given opens, those over long field names of a database too.
        const bool hasIndex = QFile::exists(wild(name).replace(QStringLiteral(".dbf"), QStringLiteral(".cdx")));
        EXPECT_EQ(t.openIndexForReading(), hasIndex) << t.warnings().join(QLatin1Char('\n')).toStdString();
        if (hasIndex) {
            EXPECT_TRUE(t.check().isEmpty()) << t.check().join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(t.warnings().isEmpty());
            for (const QString &tag : t.tagNames()) {
                t.setOrder(tag);
                uint32_t seen = 0;
                for (bool ok = t.first(); ok; ok = t.next())
                    ++seen;
                EXPECT_EQ(seen, t.recordCount()) << tag.toStdString();
            }
        }
    }
    Table region;
    region.open(wild("Samples__Northwind__region.dbf"));
    region.openIndex();
    region.setOrder(QStringLiteral("REGIONID"));
    ASSERT_TRUE(region.seek(3));
    EXPECT_EQ(region.number(QStringLiteral("REGIONID")), 3);

    Table dbase4;
    dbase4.open(wild("javadbf__resources__fixtures__dbase_8b.dbf"));
    EXPECT_TRUE(dbase4.text(QStringLiteral("MEMO")).startsWith(QStringLiteral("First memo")));

    const std::string dump = kvdbf(QStringLiteral("dump ")
        + QString::fromStdString(kvtest::quote(wild("dbf__spec__fixtures__dbase_03_cyrillic.dbf"))));
    EXPECT_NE(dump.find("# ШАР C 25 0"), std::string::npos) << dump;
}

// Appending to a Visual FoxPro table: fields stored as binary numbers start
// as zeros, as other programs expect (blanks would read as block 538976288
// of the memo file, or as a wrong integer).
TEST_F(ForeignTableTest, AppendedVisualFoxProRecordHasZeroBinaryFields)
{
    const std::vector<FieldSpec> fields
        = {{"ID", 'I', 4}, {"NOTE", 'M', 4}, {"STAMP", 'T', 8}, {"PRICE", 'Y', 8}, {"NAME", 'C', 3}};
    const QString path = write(QStringLiteral("app.dbf"), tableBytes(0x30, fields, {}));
    kvtest::writeAll(dir_.path(QStringLiteral("app.fpt")), emptyMemo(false));
    {
        Table t;
        t.open(path);
        t.append();
        t.setText(QStringLiteral("NAME"), QStringLiteral("abc"));
        t.post();
        EXPECT_TRUE(t.check().isEmpty()) << t.check().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(t.text(QStringLiteral("NOTE")), QString());
    }
    const QByteArray bytes = kvtest::readAll(path);
    const int headerLength = uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8;
    EXPECT_EQ(bytes.mid(headerLength + 1, 24), QByteArray(24, '\0'));
    EXPECT_EQ(bytes.mid(headerLength + 25, 3), QByteArray("abc"));
}

// Keys made with BINTOC, as tables of a Visual FoxPro database have them.
TEST_F(ForeignTableTest, BintocKeysSortAsTheirNumbers)
{
    // ID holds -5, 300, 7: BINTOC's bytes sort as the numbers do.
    Table t;
    t.open(keyLayoutTable(QStringLiteral("b.dbf")), Table::Mode::Exclusive);
    t.createTag(QStringLiteral("BIN"), QStringLiteral("BINTOC(ID)"));
    t.createTag(QStringLiteral("BIN1"), QStringLiteral("bintoc(ID % 100, 1)"));
    t.setOrder(QStringLiteral("BIN"));
    std::vector<int> ids;
    for (bool ok = t.first(); ok; ok = t.next())
        ids.push_back(int(t.integer(QStringLiteral("ID"))));
    EXPECT_EQ(ids, (std::vector<int> {-5, 7, 300}));
    EXPECT_TRUE(t.check().isEmpty()) << t.check().join(QLatin1Char('\n')).toStdString();
    EXPECT_THROW(t.createTag(QStringLiteral("BAD"), QStringLiteral("bintoc(ID, 3)")), DbfError);
    EXPECT_THROW(t.createTag(QStringLiteral("OVER"), QStringLiteral("bintoc(ID, 1)")), DbfError); // 300 does not fit
}
