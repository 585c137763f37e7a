// Tables on disk: creation, fields, header upkeep, memos, code pages,
// passwords and damaged files.
#include "CodePage.h"
#include "DbfError.h"
#include "EngineSettings.h"
#include "Table.h"
#include "TestSupport.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

using namespace kv::dbf;
using kvtest::ScratchDir;

namespace {

// Six fields, one of each kind the tests use. With the deletion flag first, a record is
// 1+10+8+12+50+1+10 = 92 bytes wide, and the memo field 'M' makes create write a pp.fpt beside the
// table.
std::vector<FieldDef> orderFields()
{
    return {
        {"NUM", 'N', 10, 0, 0},
        {"DAT", 'D', 8, 0, 0},
        {"SUM", 'N', 12, 2, 0},
        {"NAME", 'C', 50, 0, 0},
        {"OK", 'L', 1, 0, 0},
        {"PRIM", 'M', 10, 0, 0},
    };
}

// Reads the record count from header bytes 4 to 7 as a little-endian 32-bit number, so bytes 03 00
// 00 00 give 3. The top byte is widened to uint32_t before the shift by 24 so that a value above
// 0x7F does not land in the sign bit of int. The caller must pass at least eight bytes.
uint32_t headerCount(const QByteArray &file)
{
    return uint8_t(file[4]) | uint8_t(file[5]) << 8 | uint8_t(file[6]) << 16 | uint32_t(uint8_t(file[7])) << 24;
}

// Each test gets its own scratch directory, and pp.dbf inside it, so memo and index files (pp.fpt,
// pp.cdx) never carry over between tests. SetUp puts the shared settings back to their defaults,
// so a test that switches deletedHidden off cannot change the next one.
class TableFileTest : public ::testing::Test {
protected:
    void SetUp() override { EngineSettings::instance() = EngineSettings(); }
    ScratchDir dir;
    // The initialiser uses dir, so dir must stay declared above path; members are built in
    // declaration order.
    QString path = dir.path(QStringLiteral("pp.dbf"));
};

} // namespace

TEST_F(TableFileTest, CreatesFoxProFileWithMemoAndCodePageMark)
{
    Table::create(path, orderFields());
    const QByteArray bytes = kvtest::readAll(path);
    // The smallest possible file: a 32-byte header, six 32-byte field descriptors, then the 0x0D
    // terminator and the 0x1A marker, 32+192+2 = 226 bytes.
    ASSERT_GE(bytes.size(), 32 + 6 * 32 + 2);
    EXPECT_EQ(uint8_t(bytes[0]), 0xF5); // FoxPro 2.x with memo
    EXPECT_EQ(uint8_t(bytes[29]), 0x26); // code page 866
    EXPECT_EQ(headerCount(bytes), 0u);
    EXPECT_EQ(bytes[32 + 6 * 32], '\x0D'); // end of field descriptors
    EXPECT_EQ(bytes.back(), '\x1A'); // end-of-file marker
    EXPECT_TRUE(QFile::exists(dir.path(QStringLiteral("pp.fpt"))));

    // A table with no memo field gets the plain version byte 0x03 and no memo file.
    Table::create(dir.path(QStringLiteral("plain.dbf")), {{"A", 'C', 5, 0, 0}});
    EXPECT_EQ(uint8_t(kvtest::readAll(dir.path(QStringLiteral("plain.dbf")))[0]), 0x03);
    EXPECT_FALSE(QFile::exists(dir.path(QStringLiteral("plain.fpt"))));
}

TEST_F(TableFileTest, RejectsInvalidFieldDescriptors)
{
    // Each list breaks one rule: no fields at all, an empty name, a twelve-character name, zero
    // width, four decimals in a width of five, an unknown type 'X', and two names that differ only
    // in case.
    const std::vector<std::vector<FieldDef>> bad = {
        {},
        {{"", 'C', 5, 0, 0}},
        {{"TOOLONGNAME1", 'C', 5, 0, 0}},
        {{"A", 'C', 0, 0, 0}},
        {{"A", 'N', 5, 4, 0}},
        {{"A", 'X', 5, 0, 0}},
        {{"A", 'C', 5, 0, 0}, {"a", 'N', 5, 0, 0}},
    };
    for (const auto &fields : bad) {
        EXPECT_THROW(Table::create(path, fields), DbfError);
    }
}

TEST_F(TableFileTest, FieldsRoundTripThroughEveryAccessor)
{
    Table::create(path, orderFields());
    {
        Table t;
        t.open(path, Table::Mode::Shared);
        t.append();
        // The lower-case name reaches NUM: field names are matched without regard to case.
        t.setInteger(QStringLiteral("num"), 16);
        t.setDate(QStringLiteral("DAT"), QDate(2026, 12, 13));
        t.setNumber(QStringLiteral("SUM"), 1234.565);
        t.setText(QStringLiteral("NAME"), QStringLiteral("ООО \"Рога и копыта\""));
        t.setLogical(QStringLiteral("OK"), true);
        t.setText(QStringLiteral("PRIM"), QStringLiteral("строка 1\nстрока 2"));
        t.post();
        t.append();
        // setValue parses text by field type: "17" for a number, and day.month.year for a date.
        t.setValue(QStringLiteral("NUM"), QStringLiteral("17"));
        t.setValue(QStringLiteral("DAT"), QStringLiteral("01.02.2025"));
        t.post();
    }
    Table t;
    t.open(path, Table::Mode::Shared);
    ASSERT_EQ(t.recordCount(), 2u);
    ASSERT_TRUE(t.first());
    EXPECT_EQ(t.integer(QStringLiteral("NUM")), 16);
    EXPECT_EQ(t.text(QStringLiteral("NUM")), QStringLiteral("16"));
    EXPECT_EQ(t.date(QStringLiteral("DAT")), QDate(2026, 12, 13));
    EXPECT_EQ(t.text(QStringLiteral("DAT")), QStringLiteral("13.12.2026"));
    EXPECT_DOUBLE_EQ(t.number(QStringLiteral("SUM")), 1234.57); // half away from zero
    EXPECT_EQ(t.text(QStringLiteral("NAME")), QStringLiteral("ООО \"Рога и копыта\""));
    EXPECT_TRUE(t.logical(QStringLiteral("OK")));
    EXPECT_EQ(t.value(QStringLiteral("OK")), QVariant(true));
    EXPECT_EQ(t.text(QStringLiteral("PRIM")), QStringLiteral("строка 1\nстрока 2"));
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.integer(QStringLiteral("NUM")), 17);
    EXPECT_EQ(t.date(QStringLiteral("DAT")), QDate(2025, 2, 1));
    // Fields left unset on the second record read back empty: the logical is false and the memo is
    // empty text.
    EXPECT_FALSE(t.logical(QStringLiteral("OK")));
    EXPECT_TRUE(t.text(QStringLiteral("PRIM")).isEmpty());
    EXPECT_FALSE(t.date(QStringLiteral("DAT")).isNull());
    EXPECT_FALSE(t.next());
    EXPECT_TRUE(t.eof());
}

TEST_F(TableFileTest, FieldCatalogueReportsOldMemoAsM)
{
    Table::create(path, orderFields());
    QByteArray bytes = kvtest::readAll(path);
    // The type byte sits at offset 11 of the sixth descriptor, which starts at 32+5*32 = 192.
    bytes[32 + 5 * 32 + 11] = 'B'; // the memo as an older writer typed it
    kvtest::writeAll(path, bytes);
    Table t;
    t.open(path);
    EXPECT_EQ(t.fieldCount(), 6);
    EXPECT_EQ(t.fieldName(2), QStringLiteral("SUM"));
    EXPECT_EQ(t.fieldType(QStringLiteral("sum")), 'N');
    EXPECT_EQ(t.fieldWidth(QStringLiteral("SUM")), 12);
    EXPECT_EQ(t.fieldDecimals(QStringLiteral("SUM")), 2);
    EXPECT_EQ(t.fieldType(QStringLiteral("PRIM")), 'M');
    // An unknown field name gives type 0 and index -1 instead of throwing.
    EXPECT_EQ(t.fieldType(QStringLiteral("NOPE")), 0);
    EXPECT_EQ(t.fieldIndex(QStringLiteral("nope")), -1);
}

TEST_F(TableFileTest, HeaderKeepsCountAndDateOfLastUpdate)
{
    Table::create(path, {{"A", 'C', 5, 0, 0}});
    QByteArray bytes = kvtest::readAll(path);
    // Header bytes 1 to 3 hold the year less 1900, the month and the day, so 99, 1, 1 stands for
    // 1999-01-01.
    bytes[1] = 99; // 1999-01-01: an old date the append must replace
    bytes[2] = 1;
    bytes[3] = 1;
    kvtest::writeAll(path, bytes);
    {
        Table t;
        t.open(path);
        for (int i = 0; i < 3; ++i) {
            t.append();
            t.setText(QStringLiteral("A"), QString::number(i));
            t.post();
        }
    }
    bytes = kvtest::readAll(path);
    EXPECT_EQ(headerCount(bytes), 3u);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(int(uint8_t(bytes[1])) + 1900, today.year());
    EXPECT_EQ(int(uint8_t(bytes[2])), today.month());
    EXPECT_EQ(int(uint8_t(bytes[3])), today.day());
    // Header bytes 8 and 9 hold the header length as a little-endian 16-bit number.
    const int headerLength = uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8;
    // Three records, each 6 bytes (the deletion flag plus the 5-character field), then the single
    // 0x1A byte.
    EXPECT_EQ(bytes.size(), headerLength + 3 * 6 + 1);
    EXPECT_EQ(bytes.back(), '\x1A');
}

TEST_F(TableFileTest, DeletedRecordsAreFlaggedAndHiddenWhileDeletedIsOn)
{
    Table::create(path, {{"A", 'N', 3, 0, 0}});
    Table t;
    t.open(path);
    for (int i = 1; i <= 4; ++i) {
        t.append();
        t.setInteger(QStringLiteral("A"), i);
        t.post();
    }
    t.go(2);
    t.deleteRecord();
    EXPECT_TRUE(t.isDeleted());
    const QByteArray bytes = kvtest::readAll(path);
    const int headerLength = uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8;
    // Records are 1+3 = 4 bytes wide, so record 2 begins at headerLength+4, and its first byte is
    // the deletion flag.
    EXPECT_EQ(bytes[headerLength + 4], '*');

    std::vector<int> seen;
    for (bool ok = t.first(); ok; ok = t.next())
        seen.push_back(int(t.integer(QStringLiteral("A"))));
    EXPECT_EQ(seen, (std::vector<int> {1, 3, 4}));
    EXPECT_EQ(t.visibleCount(), 3u);

    // visibleCount follows the current setting, so turning hiding off counts the deleted record
    // again.
    EngineSettings::instance().deletedHidden = false;
    EXPECT_EQ(t.visibleCount(), 4u);
    t.go(2);
    // After the recall, record 2 is no longer deleted, so turning hiding back on still counts all
    // 4.
    t.recall();
    EngineSettings::instance().deletedHidden = true;
    EXPECT_EQ(t.visibleCount(), 4u);
}

TEST_F(TableFileTest, NavigationEndsAndCancel)
{
    Table::create(path, {{"A", 'N', 3, 0, 0}});
    Table t;
    t.open(path);
    // On an empty table the cursor is already at the end and first finds nothing.
    EXPECT_TRUE(t.eof());
    EXPECT_FALSE(t.first());
    for (int i = 1; i <= 3; ++i) {
        t.append();
        t.setInteger(QStringLiteral("A"), i);
        t.post();
    }
    ASSERT_TRUE(t.last());
    EXPECT_EQ(t.recNo(), 3u);
    EXPECT_FALSE(t.next());
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.prev()); // from the end back to the last record
    EXPECT_EQ(t.recNo(), 3u);
    ASSERT_TRUE(t.first());
    EXPECT_FALSE(t.prev());
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.recNo(), 1u);

    // The edit is never posted, so cancel puts back the stored 1.
    t.setInteger(QStringLiteral("A"), 99);
    t.cancel();
    EXPECT_EQ(t.integer(QStringLiteral("A")), 1);
    // An append that is cancelled adds no record.
    t.append();
    t.cancel();
    EXPECT_EQ(t.recordCount(), 3u);
    // Going past the last record (7 of 3) leaves the cursor at the end instead of throwing.
    t.go(7);
    EXPECT_TRUE(t.eof());
}

TEST_F(TableFileTest, NumberThatDoesNotFitIsRefusedAndNothingIsWritten)
{
    Table::create(path, {{"N", 'N', 5, 2, 0}, {"D", 'D', 8, 0, 0}});
    Table t;
    t.open(path);
    t.append();
    // A width of 5 with 2 decimals holds at most 5 characters, such as "-9.99"; 1000.0 would need
    // "1000.00", which is 7.
    EXPECT_THROW(t.setNumber(QStringLiteral("N"), 1000.0), DbfError);
    EXPECT_THROW(t.setValue(QStringLiteral("N"), QStringLiteral("12a")), DbfError);
    // There is no 31 February, so the date is refused like the malformed number above.
    EXPECT_THROW(t.setValue(QStringLiteral("D"), QStringLiteral("31.02.2025")), DbfError);
    // After the refused values the record is still open for edits, and only this value is posted.
    t.setNumber(QStringLiteral("N"), -9.99);
    t.post();
    t.first();
    EXPECT_DOUBLE_EQ(t.number(QStringLiteral("N")), -9.99);
}

TEST_F(TableFileTest, MemoGrowsShrinksAndKeepsBinaryBytes)
{
    Table::create(path, orderFields());
    const QString memoPath = dir.path(QStringLiteral("pp.fpt"));
    Table t;
    t.open(path);
    t.append();
    t.setText(QStringLiteral("PRIM"), QString(100, QLatin1Char('a')));
    t.post();
    const qint64 sizeAfterFirst = QFileInfo(memoPath).size();

    t.setText(QStringLiteral("PRIM"), QStringLiteral("short"));
    t.post();
    // The new text goes to new blocks: the text the stored record pointed to
    // stays whole until the record points elsewhere.
    EXPECT_GT(QFileInfo(memoPath).size(), sizeAfterFirst);
    EXPECT_TRUE(kvtest::readAll(memoPath).contains(QByteArray(100, 'a'))) << "the old text was written over";
    // The same text set again keeps its blocks.
    const qint64 sizeAfterChange = QFileInfo(memoPath).size();
    t.setText(QStringLiteral("PRIM"), QStringLiteral("short"));
    t.post();
    EXPECT_EQ(QFileInfo(memoPath).size(), sizeAfterChange);
    EXPECT_EQ(t.text(QStringLiteral("PRIM")), QStringLiteral("short"));

    // Code page 866 stores one byte per character, so this text takes 1000 bytes, ten times the
    // first memo.
    const QString longText = QString(1000, QChar(0x0416)); // Ж
    t.setText(QStringLiteral("PRIM"), longText);
    t.post();
    EXPECT_GT(QFileInfo(memoPath).size(), sizeAfterFirst);

    // The bytes 0 to 255 twice, so every byte value, zero and 0x1A among them, must come back
    // unchanged.
    QByteArray binary;
    for (int i = 0; i < 512; ++i)
        binary.append(char(i & 0xFF));
    t.append();
    t.setMemoBytes(QStringLiteral("PRIM"), binary);
    t.post();
    // The table is closed and opened again, so the memos below are read from the files on disk.
    t.close();

    t.open(path);
    t.first();
    EXPECT_EQ(t.text(QStringLiteral("PRIM")), longText);
    t.next();
    EXPECT_EQ(t.memoBytes(QStringLiteral("PRIM")), binary);
    // check returns a list of problems found; an empty list passes, and the join prints any
    // problems if it fails.
    EXPECT_TRUE(t.check().isEmpty()) << t.check().join(QLatin1Char('\n')).toStdString();
}

TEST_F(TableFileTest, OemTranslationSwitchesPerTableObject)
{
    Table::create(path, {{"A", 'C', 10, 0, 0}});
    Table t;
    t.open(path);
    t.append();
    t.setText(QStringLiteral("A"), QStringLiteral("Банк"));
    t.post();
    const QByteArray bytes = kvtest::readAll(path);
    const int headerLength = uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8;
    EXPECT_EQ(bytes.mid(headerLength + 1, 4), QByteArray("\x81\xa0\xad\xaa")); // "Банк" in 866

    Table raw;
    raw.open(path);
    // With translation off, each stored byte reads as the character with the same code, which the
    // check of 0x81 below shows.
    raw.setOemTranslation(false);
    raw.first();
    const QString rawText = raw.text(QStringLiteral("A"));
    ASSERT_EQ(rawText.size(), 4);
    EXPECT_EQ(rawText[0].unicode(), 0x81); // each byte maps to one character
    // A character below 0x100 is written back as that byte, so 0xE0 is stored as it is.
    raw.setText(QStringLiteral("A"), rawText + QChar(0xE0)); // raw 866 byte for "р"
    raw.post();
    // The first Table still translates and reads the record again, so it sees the byte written by
    // raw as "р".
    t.first();
    EXPECT_EQ(t.text(QStringLiteral("A")), QStringLiteral("Банкр"));
}

TEST_F(TableFileTest, PasswordGuardsProtectedTable)
{
    Table::create(path, {{"NAME", 'C', 20, 0, 0}});
    {
        Table t;
        // The table is opened exclusively here to set the password.
        t.open(path, Table::Mode::Exclusive);
        t.protect(QStringLiteral("7319"));
    }
    // The password itself must not appear anywhere in the table file.
    EXPECT_FALSE(kvtest::readAll(path).contains("7319"));
    Table t;
    // Opening fails both with no password given and with a wrong one, and succeeds only with the
    // password the table was protected with.
    EXPECT_THROW(t.open(path), DbfError);
    t.setPassword(QStringLiteral("0000"));
    EXPECT_THROW(t.open(path), DbfError);
    t.setPassword(QStringLiteral("7319"));
    EXPECT_NO_THROW(t.open(path));
    EXPECT_TRUE(t.isProtected());
}

TEST_F(TableFileTest, AppendFromMatchesFieldsByName)
{
    const QString old = dir.path(QStringLiteral("old.dbf"));
    Table::create(
        old, {{"NAME", 'C', 10, 0, 0}, {"SUM", 'N', 12, 3, 0}, {"GONE", 'C', 5, 0, 0}, {"PRIM", 'M', 10, 0, 0}});
    {
        Table t;
        t.open(old);
        t.append();
        t.setText(QStringLiteral("NAME"), QStringLiteral("Иванов"));
        t.setNumber(QStringLiteral("SUM"), 12.345);
        t.setText(QStringLiteral("GONE"), QStringLiteral("x"));
        t.setText(QStringLiteral("PRIM"), QStringLiteral("примечание"));
        t.post();
        t.append();
        t.setText(QStringLiteral("NAME"), QStringLiteral("удален"));
        t.post();
        t.deleteRecord();
    }
    // NAME is wider, SUM keeps one decimal fewer, GONE has no match and NEW has no source, so
    // every matching rule is tested.
    Table::create(
        path, {{"NAME", 'C', 20, 0, 0}, {"SUM", 'N', 12, 2, 0}, {"NEW", 'L', 1, 0, 0}, {"PRIM", 'M', 10, 0, 0}});
    Table t;
    t.open(path);
    // appendFrom returns how many records it added.
    EXPECT_EQ(t.appendFrom(old), 1u); // the deleted record stays behind while deleted records are hidden
    t.first();
    EXPECT_EQ(t.text(QStringLiteral("NAME")), QStringLiteral("Иванов"));
    // 12.345 goes into two decimals and reads back as 12.35.
    EXPECT_DOUBLE_EQ(t.number(QStringLiteral("SUM")), 12.35);
    // NEW has no source field, so it keeps the empty logical value, false.
    EXPECT_FALSE(t.logical(QStringLiteral("NEW")));
    // The memo text is copied into this table's own memo file.
    EXPECT_EQ(t.text(QStringLiteral("PRIM")), QStringLiteral("примечание"));
}

// ------------------------------------------------------------ damaged files

namespace {

// A damage case: a name for the messages, and a function that alters a copy of a good file in
// place.
struct Damage {
    const char *what;
    std::function<void(QByteArray &)> apply;
};

} // namespace

TEST_F(TableFileTest, DamagedFilesAreReportedByNameAndLeftUnchanged)
{
    Table::create(path, orderFields());
    {
        Table t;
        t.open(path);
        for (int i = 0; i < 3; ++i) {
            t.append();
            t.setInteger(QStringLiteral("NUM"), i);
            t.post();
        }
    }
    // Each case alters its own copy of these bytes, so the damage never piles up from one case to
    // the next.
    const QByteArray good = kvtest::readAll(path);
    // Setting byte 6 to 0x7F raises the record count to at least 0x7F0000 records; bytes 8 and 9
    // make the header 0x7FFF bytes long; byte 32+11 is the first field's type and byte 32+16 its
    // width.
    const std::vector<Damage> cases = {
        {"empty file", [](QByteArray &b) { b.clear(); }},
        {"truncated header", [](QByteArray &b) { b.truncate(20); }},
        {"truncated records", [](QByteArray &b) { b.chop(40); }},
        {"foreign version byte", [](QByteArray &b) { b[0] = char(0x77); }},
        {"record count beyond file", [](QByteArray &b) { b[6] = char(0x7F); }},
        {"header length beyond file",
            [](QByteArray &b) {
                b[8] = char(0xFF);
                b[9] = char(0x7F);
            }},
        {"record length contradicts fields", [](QByteArray &b) { b[10] = char(b[10] + 1); }},
        {"garbage field type", [](QByteArray &b) { b[32 + 11] = '~'; }},
        {"zero-width field", [](QByteArray &b) { b[32 + 16] = 0; }},
    };
    for (const Damage &d : cases) {
        QByteArray bytes = good;
        d.apply(bytes);
        kvtest::writeAll(path, bytes);
        Table t;
        try {
            // Every case must be refused by open; getting past this line counts as a failure.
            t.open(path);
            ADD_FAILURE() << d.what << ": opened without complaint";
        } catch (const DbfError &e) {
            // The error message must name the file that was refused.
            EXPECT_TRUE(e.message().contains(path)) << d.what << ": " << e.message().toStdString();
        }
        // A failed open must leave the file byte for byte as it was.
        EXPECT_EQ(kvtest::readAll(path), bytes) << d.what << ": the file was changed";
    }
}

TEST_F(TableFileTest, MemoPointerPastEndOfFileIsReported)
{
    Table::create(path, orderFields());
    {
        Table t;
        t.open(path);
        t.append();
        t.setText(QStringLiteral("PRIM"), QStringLiteral("текст"));
        t.post();
    }
    QByteArray bytes = kvtest::readAll(path);
    const int headerLength = uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8;
    // Where PRIM starts in a record: the deletion flag, then NUM, DAT, SUM, NAME and OK,
    // 1+10+8+12+50+1 = 82 bytes in.
    const int memoOffset = 1 + 10 + 8 + 12 + 50 + 1;
    // The 10-character memo block number becomes 999999, far beyond the end of the small memo
    // file.
    bytes.replace(headerLength + memoOffset, 10, "    999999");
    kvtest::writeAll(path, bytes);
    const QByteArray memoBefore = kvtest::readAll(dir.path(QStringLiteral("pp.fpt")));

    Table t;
    t.open(path);
    t.first();
    // The fault only shows when the memo is read, and the error must name the memo file.
    try {
        (void)t.text(QStringLiteral("PRIM"));
        ADD_FAILURE() << "a memo past the end was read";
    } catch (const DbfError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("pp.fpt"))) << e.message().toStdString();
    }
    // check must also report the bad block number, and neither check nor the failed read may
    // change the memo file.
    EXPECT_FALSE(t.check().isEmpty());
    EXPECT_EQ(kvtest::readAll(dir.path(QStringLiteral("pp.fpt"))), memoBefore);
}

TEST_F(TableFileTest, MissingFileAndMissingMemoAreClearErrors)
{
    Table t;
    try {
        t.open(dir.path(QStringLiteral("absent.dbf")));
        ADD_FAILURE();
    } catch (const DbfError &e) {
        // The error message must name the missing file.
        EXPECT_TRUE(e.message().contains(QStringLiteral("absent.dbf")));
    }
    Table::create(path, orderFields());
    // The table has a memo field, so it cannot be opened once its memo file is gone.
    QFile::remove(dir.path(QStringLiteral("pp.fpt")));
    EXPECT_THROW(t.open(path), DbfError);
}

TEST_F(TableFileTest, FilesAreFoundWithoutRegardToCase)
{
    Table::create(dir.path(QStringLiteral("SPR_ORG.DBF")), {{"COD", 'N', 10, 0, 0}, {"PRIM", 'M', 10, 0, 0}});
    // The memo file now differs in case from the table file, so it too must be found without
    // regard to case.
    QFile::rename(dir.path(QStringLiteral("SPR_ORG.fpt")), dir.path(QStringLiteral("Spr_Org.FPT")));
    Table t;
    EXPECT_NO_THROW(t.open(dir.path(QStringLiteral("spr_org.dbf"))));
    // The same file is named once more with backslash separators.
    EXPECT_NO_THROW(t.open(
        dir.path(QStringLiteral("Spr_Org")).replace(QLatin1Char('/'), QLatin1Char('\\')) + QStringLiteral(".dbf")));
}

TEST_F(TableFileTest, RecordsAppendedInABatchAreVisibleAndEditableBeforeItEnds)
{
    Table::create(path, {{"N", 'N', 6, 0, 0}, {"NAME", 'C', 10, 0, 0}});
    Table t;
    t.open(path);
    t.beginBatch();
    for (int i = 1; i <= 5000; ++i) { // more than one write buffer
        t.append();
        t.setInteger(QStringLiteral("N"), i);
        t.post();
    }
    // A record added in the batch can be reached by number, changed and posted before the batch
    // ends.
    t.go(4000);
    EXPECT_EQ(t.integer(QStringLiteral("N")), 4000);
    t.setText(QStringLiteral("NAME"), QStringLiteral("изменена"));
    t.post();
    t.go(4999);
    t.deleteRecord();
    t.endBatch();

    // A second Table opened after endBatch sees every record, the edit and the deletion.
    Table other;
    other.open(path);
    EXPECT_EQ(other.recordCount(), 5000u);
    other.go(4000);
    EXPECT_EQ(other.text(QStringLiteral("NAME")), QStringLiteral("изменена"));
    other.go(4999);
    EXPECT_TRUE(other.isDeleted());
    other.go(5000);
    EXPECT_EQ(other.integer(QStringLiteral("N")), 5000);
    const QByteArray bytes = kvtest::readAll(path);
    // The end-of-file marker must still come after the last record once the batch is written out.
    EXPECT_EQ(bytes.back(), '\x1A');
    EXPECT_TRUE(other.check().isEmpty()) << other.check().join(QLatin1Char('\n')).toStdString();
}

// Memos written in a batch are collected in memory while the table is held;
// they must read back at once (also through an index key on the memo) and
// reach the file, in order, when the batch ends.
TEST_F(TableFileTest, MemosOfABatchReadBackAtOnceAndReachTheFile)
{
    // Gives each record a text starting with its number in five digits, such as "запись 00042 ",
    // followed by i%900 copies of Ж, so the lengths run from 0 to 899 extra characters and repeat.
    const auto textOf = [](int i) {
        // Lengths around the first-read size and past it.
        return QStringLiteral("запись %1 ").arg(i, 5, 10, QLatin1Char('0')) + QString(i % 900, QChar(0x0416));
    };
    // The batch is checked once in shared mode and once in exclusive mode.
    for (const Table::Mode mode : {Table::Mode::Shared, Table::Mode::Exclusive}) {
        SCOPED_TRACE(mode == Table::Mode::Shared ? "shared" : "exclusive");
        // Files left by the previous pass are removed, so each pass starts from scratch, and the
        // index check below depends on that.
        QFile::remove(path);
        QFile::remove(dir.path(QStringLiteral("pp.fpt")));
        QFile::remove(dir.path(QStringLiteral("pp.cdx")));
        Table::create(path, orderFields());
        const int count = 3000; // more than one write-out of collected memos
        {
            Table t;
            t.open(path, mode);
            // Only the exclusive pass builds the tag. "запись " is 7 characters and the number is
            // 5, so each key of 12 is that record's own prefix, and building it reads a memo still
            // held by the batch.
            if (mode == Table::Mode::Exclusive) {
                t.createTag(QStringLiteral("BYPRIM"), QStringLiteral("left(PRIM,12)"));
                t.setOrder(QStringLiteral("BYPRIM"));
            }
            t.beginBatch();
            for (int i = 1; i <= count; ++i) {
                t.append();
                t.setInteger(QStringLiteral("NUM"), i);
                t.setText(QStringLiteral("PRIM"), textOf(i));
                t.post();
                // The memo must read back straight after post, while the batch still holds it.
                EXPECT_EQ(t.text(QStringLiteral("PRIM")), textOf(i));
            }
            t.setNaturalOrder();
            // The first, middle and last records of the batch.
            for (const int i : {1, count / 2, count - 1, count}) {
                t.go(uint32_t(i));
                EXPECT_EQ(t.text(QStringLiteral("PRIM")), textOf(i)) << i;
            }
            // Rewritten, both in the file and among the collected memos.
            for (const int i : {2, count - 2}) {
                t.go(uint32_t(i));
                t.setText(QStringLiteral("PRIM"), QStringLiteral("короче %1").arg(i));
                t.post();
            }
            t.endBatch();
        }
        Table t;
        t.open(path);
        // The index exists only in the exclusive pass, and is opened only then.
        if (QFile::exists(dir.path(QStringLiteral("pp.cdx"))))
            t.openIndex();
        ASSERT_EQ(t.recordCount(), uint32_t(count));
        for (int i = 1; i <= count; ++i) {
            t.go(uint32_t(i));
            // Records 2 and count-2 were rewritten; every other record keeps its first text.
            const QString want = i == 2 || i == count - 2 ? QStringLiteral("короче %1").arg(i) : textOf(i);
            ASSERT_EQ(t.text(QStringLiteral("PRIM")), want) << i;
        }
        EXPECT_TRUE(t.check().isEmpty()) << t.check().join(QLatin1Char('\n')).toStdString();
    }
}
