// The data module's services on a small real root.
#include "DataModuleListener.h"
#include "DbfError.h"
#include "EngineSettings.h"
#include "IndexRepair.h"
#include "NumberingService.h"
#include "RootConfig.h"
#include "StorageErrors.h"
#include "TDMform.h"
#include "TestRoot.h"
#include "TestSupport.h"

#include <QDate>
#include <QFile>
#include <QSysInfo>
#include <gtest/gtest.h>

using namespace kv::storage;
using kv::dbf::Table;

namespace {

// Keeps every callback the data module sends to its listener, in arrival order, so a test can
// check the messages shown, the repairs announced and each progress value reported.
struct RecordingListener : DataModuleListener {
    QStringList messages;
    QStringList repairs;
    std::vector<int> progress;
    void showMessage(const QString &text) override { messages << text; }
    void repairStarted(const QString &table, const QString &caption, int maximum) override
    {
        // Joins table, caption and maximum with '|'. For example, repairStarted("PP",
        // "Восстановление платежные поручения", 200) is stored as "PP|Восстановление платежные
        // поручения|200", the exact string the repair tests compare against.
        repairs << table + QLatin1Char('|') + caption + QLatin1Char('|') + QString::number(maximum);
    }
    void repairProgress(int value) override { progress.push_back(value); }
};

// Each test gets a fresh scratch root built by makeRoot. The helpers write rows straight through
// Table, before a TDMform is built over the same root.
class DataModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The engine settings are a process-wide singleton. Resetting them here stops exact or
        // softSeek values left by one test from changing the next one.
        kv::dbf::EngineSettings::instance() = kv::dbf::EngineSettings();
        // The root is built with RootConfig's default users-table password, the same one the data
        // module expects when it opens the root.
        kvtest::makeRoot(dir.path(), QString::fromLatin1(RootConfig::kDefaultUsersTablePassword));
    }

    QString dbf(const QString &name) const { return dir.path(QStringLiteral("DBF/") + name); }

    // Appends orders numbered 1..count for organisation org in year. The month is 1 + n % 12 and
    // the day 1 + n % 28, so n = 13 gives 2 February and every date is valid.
    void addOrders(int org, int year, int count)
    {
        Table t;
        t.open(dbf(QStringLiteral("PP.dbf")));
        // With the index open during the appends, the new rows enter the tags, so later seeks by
        // the data module can find them.
        t.openIndex();
        for (int n = 1; n <= count; ++n) {
            t.append();
            t.setInteger(QStringLiteral("NUM"), n);
            t.setInteger(QStringLiteral("ORG_PLAT"), org);
            t.setDate(QStringLiteral("DAT"), QDate(year, 1 + n % 12, 1 + n % 28));
            t.post();
        }
    }

    // Adds one bank row whose short name is the first 10 characters of the name. The tnp and nnp
    // values fill the settlement fields that NameBank joins in when the setup asks for it.
    void addBank(int code, const QString &name, const QString &tnp, const QString &nnp)
    {
        Table t;
        t.open(dbf(QStringLiteral("SPR_BANK.dbf")));
        t.openIndex();
        t.append();
        t.setInteger(QStringLiteral("COD"), code);
        t.setText(QStringLiteral("NAME"), name);
        t.setText(QStringLiteral("NAME_SHORT"), name.left(10));
        t.setText(QStringLiteral("TNP"), tnp);
        t.setText(QStringLiteral("NNP"), nnp);
        t.post();
    }

    kvtest::ScratchDir dir;
    RecordingListener ui;
};

} // namespace

// Numbers are counted separately for each organisation and year, and come back right-aligned in
// ten characters. Organisation 7 has 15 orders in 2010, so it gets 16; 2012 has none, so it starts
// at 1. Organisation 8's 40 orders only affect its own number, 41.
TEST_F(DataModuleTest, NextDocumentNumberPerOwnOrganisationAndYear)
{
    addOrders(7, 2010, 15);
    addOrders(7, 2011, 3);
    addOrders(8, 2010, 40);
    TDMform dm(dir.path(), &ui);
    EXPECT_EQ(dm.numbering().nextNumber(QStringLiteral("PP"), 7, 2010), QStringLiteral("        16"));
    EXPECT_EQ(dm.numbering().nextNumber(QStringLiteral("PP"), 7, 2011), QStringLiteral("         4"));
    EXPECT_EQ(dm.numbering().nextNumber(QStringLiteral("PP"), 7, 2012), QStringLiteral("         1"));
    EXPECT_EQ(dm.numbering().nextNumber(QStringLiteral("PP"), 8, 2010), QStringLiteral("        41"));
    // The table is not held between questions: a restore may replace it.
    Table pp;
    // An exclusive open can only succeed if the numbering service has closed PP after each query.
    EXPECT_NO_THROW(pp.open(dm.tablePath(QStringLiteral("DBF"), QStringLiteral("PP")), Table::Mode::Exclusive));
}

TEST_F(DataModuleTest, NextCodeOfReferenceTable)
{
    TDMform dm(dir.path(), &ui);
    // RetCod gives 1 on an empty table and one past the highest COD otherwise: codes 1 and 12 give
    // 13, so the gap is not reused. The mixed-case name "Spr_Bank" still reaches SPR_BANK.dbf.
    EXPECT_EQ(dm.RetCod(QStringLiteral("Spr_Bank")), 1);
    addBank(1, QStringLiteral("А"), QString(), QString());
    addBank(12, QStringLiteral("Б"), QString(), QString());
    EXPECT_EQ(dm.RetCod(QStringLiteral("Spr_Bank")), 13);
}

TEST_F(DataModuleTest, BankNameWithSettlement)
{
    addBank(3, QStringLiteral("ПАО Сбербанк"), QStringLiteral("город"), QStringLiteral("Москва"));
    {
        Table set;
        set.open(dbf(QStringLiteral("ZSETUP.dbf")));
        // ZSETUP gets one empty record. While its flags are unset, the first lookups return the
        // bare bank name.
        set.append();
        set.post();
    }
    TDMform dm(dir.path(), &ui);
    EXPECT_EQ(dm.NameBank(3, false), QStringLiteral("ПАО Сбербанк"));
    // An unknown bank code gives an empty string, not an exception.
    EXPECT_EQ(dm.NameBank(4, false), QString());
    // The module's own TableSet is opened on ZSETUP without an order, and ReplaceFi sets a logical
    // field on its first record. The next NameBank call already shows the change: BANKNP adds ", "
    // plus TNP and NNP, and SHORTNP then gives "г." in place of "город".
    dm.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("ZSETUP"), QString(), dm.TableSet);
    dm.TableSet.first();
    dm.ReplaceFi(dm.TableSet, QStringLiteral("BANKNP"), true);
    EXPECT_EQ(dm.NameBank(3, false), QStringLiteral("ПАО Сбербанк, город Москва"));
    dm.ReplaceFi(dm.TableSet, QStringLiteral("SHORTNP"), true);
    EXPECT_EQ(dm.NameBank(3, false), QStringLiteral("ПАО Сбербанк, г. Москва"));
}

// Account slots 1 and 4 both name bank 2, and slot 2 names bank 3. This lets GetRS be checked for
// filtering by bank and for keeping slot order.
TEST_F(DataModuleTest, OrganisationNamesAndAccounts)
{
    {
        Table t;
        t.open(dbf(QStringLiteral("SPR_ORG.dbf")));
        t.openIndex();
        t.append();
        t.setInteger(QStringLiteral("COD"), 5);
        t.setText(QStringLiteral("NAME"), QStringLiteral("Общество с ограниченной ответственностью \"Ромашка\""));
        t.setText(QStringLiteral("RS1"), QStringLiteral("40702810000000000001"));
        t.setInteger(QStringLiteral("BANK1"), 2);
        t.setText(QStringLiteral("RS2"), QStringLiteral("40702810000000000002"));
        t.setInteger(QStringLiteral("BANK2"), 3);
        t.setText(QStringLiteral("RS4"), QStringLiteral("40702810000000000004"));
        t.setInteger(QStringLiteral("BANK4"), 2);
        t.post();
    }
    TDMform dm(dir.path(), &ui);
    // With no short name stored, asking for the short form returns the full name. An unknown code,
    // 6, gives an empty string.
    EXPECT_EQ(
        dm.NameOrg(5, true), QStringLiteral("Общество с ограниченной ответственностью \"Ромашка\"")); // no short name
    EXPECT_EQ(dm.NameOrg(6, false), QString());
    // Only accounts held at bank 2 are listed, in slot order: RS1 then RS4. RS2 at bank 3 is left
    // out, and an unknown organisation gives an empty list.
    EXPECT_EQ(
        dm.GetRS(5, 2), (QStringList {QStringLiteral("40702810000000000001"), QStringLiteral("40702810000000000004")}));
    EXPECT_TRUE(dm.GetRS(9, 2).isEmpty());
    // GetOrg matches NameOrg without the short form, and code 0 gives an empty string.
    EXPECT_EQ(dm.GetOrg(5), dm.NameOrg(5, false));
    EXPECT_EQ(dm.GetOrg(0), QString());
}

TEST_F(DataModuleTest, MissingTableIsADistinctError)
{
    QFile::remove(dbf(QStringLiteral("KBK.dbf")));
    TDMform dm(dir.path(), &ui);
    try {
        // With KBK.dbf deleted, the open throws MissingTableError rather than a general storage
        // error. Its Russian message names the table without its extension.
        dm.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("KBK"), QStringLiteral("kbk1"), dm.TableKbk);
        // This line runs only if no exception was thrown.
        ADD_FAILURE();
    } catch (const MissingTableError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Не нахожу файл KBK"));
    }
}

TEST_F(DataModuleTest, OpenOnAnOpenObjectOnlySwitchesTheTag)
{
    TDMform dm(dir.path(), &ui);
    dm.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("SPR_ORG"), QStringLiteral("org1"), dm.TableOrg);
    const QString path = dm.TableOrg.path();
    // The Table is already open on SPR_ORG, so this call does not move it to SPR_BANK: the path
    // stays the same and only the order changes. The order name comes back upper-cased.
    dm.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("SPR_BANK"), QStringLiteral("ORG2"), dm.TableOrg);
    EXPECT_EQ(dm.TableOrg.path(), path);
    EXPECT_EQ(dm.TableOrg.currentTagName(), QStringLiteral("ORG2"));
}

TEST_F(DataModuleTest, AppendsThroughAnObjectOpenedWithoutOrderReachTheIndex)
{
    TDMform dm(dir.path(), &ui);
    dm.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("SPR_ORG"), QString(), dm.TableWork);
    // Opening with an empty order leaves no current tag. The row appended through this object must
    // still reach the index files, or the later seek on org1 would miss it.
    EXPECT_TRUE(dm.TableWork.currentTagName().isEmpty());
    dm.TableWork.append();
    dm.TableWork.setInteger(QStringLiteral("COD"), 4321);
    dm.TableWork.setText(QStringLiteral("NAME"), QStringLiteral("Новая организация"));
    dm.TableWork.post();
    dm.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("SPR_ORG"), QStringLiteral("org1"), dm.TableOrg);
    // The seek key is the code right-aligned in five characters.
    ASSERT_TRUE(dm.TableOrg.seek(QStringLiteral(" 4321")));
    EXPECT_EQ(dm.TableOrg.text(QStringLiteral("NAME")).trimmed(), QStringLiteral("Новая организация"));
}

TEST_F(DataModuleTest, DeletedIndexIsRebuiltOnNextOpenWithEveryTag)
{
    addOrders(1, 2026, 5);
    // The index file is deleted and byte 29 of the table header is changed. The next open has to
    // rebuild both tags and write that header byte as 0x26.
    QFile::remove(dbf(QStringLiteral("PP.cdx")));
    QByteArray bytes = kvtest::readAll(dbf(QStringLiteral("PP.dbf")));
    bytes[29] = char(0x65); // another code page mark
    kvtest::writeAll(dbf(QStringLiteral("PP.dbf")), bytes);

    TDMform dm(dir.path(), &ui);
    dm.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("PP"), QStringLiteral("pp1"), dm.TablePp);
    EXPECT_EQ(dm.TablePp.tagNames(), (QStringList {QStringLiteral("PP1"), QStringLiteral("PP2")}));
    EXPECT_EQ(dm.TablePp.currentTagName(), QStringLiteral("PP1"));
    EXPECT_EQ(dm.TablePp.mode(), Table::Mode::Shared);
    // All five rows stay visible after the rebuild, and the table stays open shared, not
    // exclusive.
    EXPECT_EQ(dm.TablePp.visibleCount(), 5u);
    EXPECT_EQ(uint8_t(kvtest::readAll(dbf(QStringLiteral("PP.dbf")))[29]), 0x26);
    // The listener is told about the repair exactly once, with the table's caption and a maximum
    // of 200.
    ASSERT_EQ(ui.repairs.size(), 1);
    EXPECT_EQ(ui.repairs[0], QStringLiteral("PP|Восстановление платежные поручения|200"));
    ASSERT_FALSE(ui.progress.empty());
    // Progress must never go backwards and must end at the announced maximum.
    EXPECT_TRUE(std::is_sorted(ui.progress.begin(), ui.progress.end()));
    EXPECT_EQ(ui.progress.back(), 200);
    EXPECT_TRUE(dm.TablePp.check().isEmpty());
}

TEST_F(DataModuleTest, DamagedIndexIsRebuiltToo)
{
    addOrders(1, 2026, 3);
    // Filling the index with 1536 bytes of 0x55 makes it unreadable. The open must rebuild it as
    // it would a missing one, here on tag pp2.
    kvtest::writeAll(dbf(QStringLiteral("PP.cdx")), QByteArray(1536, '\x55'));
    TDMform dm(dir.path(), &ui);
    dm.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("PP"), QStringLiteral("pp2"), dm.TablePp);
    EXPECT_EQ(dm.TablePp.visibleCount(), 3u);
    EXPECT_TRUE(dm.TablePp.check().isEmpty());
}

TEST_F(DataModuleTest, RepairOfOneListedTableLeavesTheOthersAlone)
{
    TDMform dm(dir.path(), &ui);
    // The snapshot is taken after TDMform has opened the root. The later comparison then shows
    // that repairing KBK did not rewrite PP's index.
    const QByteArray ppIndex = kvtest::readAll(dbf(QStringLiteral("PP.cdx")));
    std::vector<InfoFiles> files;
    for (const InfoFiles &f : IndexRepair::repairList(dm))
        if (f.caption == QStringLiteral("Справочник КБК"))
            files.push_back(f);
    ASSERT_EQ(files.size(), 1u);
    // The repair list has ten entries, and exactly one of them has the caption "Справочник КБК".
    ASSERT_EQ(IndexRepair::repairList(dm).size(), 10u);
    IndexRepair(dm).repairTables(files);
    EXPECT_EQ(ui.repairs, QStringList {QStringLiteral("KBK|Восстановление|200")});
    EXPECT_EQ(kvtest::readAll(dbf(QStringLiteral("PP.cdx"))), ppIndex);
    Table kbk;
    kbk.open(dbf(QStringLiteral("KBK.dbf")));
    kbk.openIndex();
    EXPECT_EQ(kbk.tagNames(), (QStringList {QStringLiteral("KBK1"), QStringLiteral("KBK2")}));
    // The repair closes the module's tables to rebuild KBK, and they must be open again
    // afterwards.
    EXPECT_TRUE(dm.TablePp.isOpen()) << "the data module's tables are open again";
}

TEST_F(DataModuleTest, RepairRefusedWhileAnotherUserHoldsTheTable)
{
    // A second handle keeps KBK.dbf open, so the repair must refuse with DbfError.
    Table other;
    other.open(dbf(QStringLiteral("KBK.dbf")));
    const QByteArray index = kvtest::readAll(dbf(QStringLiteral("KBK.cdx")));
    TDMform dm(dir.path(), &ui);
    EXPECT_THROW(
        IndexRepair(dm).repair(QStringLiteral("DBF"), QStringLiteral("KBK"), dm.TableKbk, QStringLiteral("kbk1")),
        kv::dbf::DbfError);
    // The index is compared byte for byte, which shows the refusal comes before any file is
    // removed or rewritten.
    EXPECT_EQ(kvtest::readAll(dbf(QStringLiteral("KBK.cdx"))), index) << "nothing is deleted";
}

TEST_F(DataModuleTest, FieldCheckResults)
{
    Table t;
    t.open(dbf(QStringLiteral("ZSETUP.dbf")));
    struct Case {
        const char *field;
        char type;
        int width, decimals, expected;
    };
    // FieldCheck returns 0 when the field fits, 1 when it does not exist, 2 when the type differs
    // and 3 when the size differs. A decimals value of -1 skips the decimals check, and width 0
    // skips the size check, so ORGSELF with decimals 2 gives 3 at width 6 but 0 at width 0. For
    // NAME_OR, widths 40 and 50 pass and 60 does not.
    const Case cases[] = {
        {"NAME_OR", 'C', 50, -1, 0},
        {"NAME_OR", 'C', 40, -1, 0},
        {"NAME_OR", 'C', 60, -1, 3},
        {"NAME_OR", 'N', 50, -1, 2},
        {"NOSUCH", 'C', 1, -1, 1},
        {"ORGSELF", 'N', 6, 0, 0},
        {"ORGSELF", 'N', 6, 2, 3},
        {"ORGSELF", 'N', 0, 2, 0},
        {"BANKNP", 'L', 1, -1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TDMform::FieldCheck(t, QString::fromLatin1(c.field), c.type, c.width, c.decimals), c.expected)
            << c.field << ' ' << c.type << c.width;
    Table massot;
    massot.open(dbf(QStringLiteral("MASSOT.dbf")));
    // Here decimals is left at its default, and a 'B' field of width 10 on MASSOT.USLOT passes.
    EXPECT_EQ(TDMform::FieldCheck(massot, QStringLiteral("USLOT"), 'B', 10), 0);
}

TEST_F(DataModuleTest, ComputerRegistersOnce)
{
    TDMform dm(dir.path(), &ui);
    // The first module on a root records this computer and gets id 1. Its name is the host name
    // cut to 50 characters.
    EXPECT_EQ(dm.IdComp(), 1);
    EXPECT_EQ(dm.computerName(), QSysInfo::machineHostName().left(50));
    TDMform again(dir.path(), &ui);
    // A second module on the same root reuses the existing row. The table keeps one record, dated
    // today.
    EXPECT_EQ(again.IdComp(), 1);
    again.TableIdComp.first();
    EXPECT_EQ(again.TableIdComp.recordCount(), 1u);
    EXPECT_EQ(again.TableIdComp.date(QStringLiteral("DATE")), QDate::currentDate());
}

TEST_F(DataModuleTest, FormLookupPrefersActiveDefinition)
{
    {
        Table t;
        t.open(dbf(QStringLiteral("MASSOT.dbf")));
        t.openIndex();
        int npp = 0;
        // npp is pre-incremented, so the rows get 1, 2 and 3. The inactive ПЛПОР row comes first,
        // at NPP 2.
        for (auto [id, active] : {std::pair {"ORG", true}, std::pair {"ПЛПОР", false}, std::pair {"ПЛПОР", true}}) {
            t.append();
            t.setInteger(QStringLiteral("NPP"), ++npp);
            t.setText(QStringLiteral("ID_SYSTEM"), QString::fromUtf8(id));
            t.setLogical(QStringLiteral("ACTIVE"), active);
            t.post();
        }
    }
    TDMform dm(dir.path(), &ui);
    // FindOt prefers the active definition, so it returns NPP 3, not 2. An identifier with no row
    // at all gives 0 or less.
    EXPECT_EQ(dm.FindOt(QStringLiteral("ПЛПОР")), 3);
    EXPECT_EQ(dm.FindOt(QStringLiteral("ORG")), 1);
    EXPECT_LE(dm.FindOt(QStringLiteral("KBK")), 0);
}

TEST_F(DataModuleTest, ShortListsShownByName)
{
    {
        Table t;
        t.open(dbf(QStringLiteral("SPRONE.dbf")));
        t.openIndex();
        for (auto [id, npp, codc, name] :
            {std::tuple {"OCHER", 5, "", "Очередность 5"}, std::tuple {"STATUS", 0, "01", "Юридическое лицо"}}) {
            t.append();
            t.setText(QStringLiteral("ID"), QString::fromUtf8(id));
            t.setInteger(QStringLiteral("NPP"), npp);
            t.setText(QStringLiteral("CODC"), QString::fromUtf8(codc));
            t.setText(QStringLiteral("NAME"), QString::fromUtf8(name));
            t.post();
        }
    }
    TDMform dm(dir.path(), &ui);
    // Lookups by number and by character code return the NAME of the matching row. A number with
    // no row, or 0, gives an empty string.
    EXPECT_EQ(dm.TableGetSprav(QStringLiteral("OCHER"), 5), QStringLiteral("Очередность 5"));
    EXPECT_EQ(dm.TableGetSprav(QStringLiteral("OCHER"), 4), QString());
    EXPECT_EQ(dm.TableGetSprav(QStringLiteral("OCHER"), 0), QString());
    EXPECT_EQ(dm.TableGetSpravC(QStringLiteral("STATUS"), QStringLiteral("01")), QStringLiteral("Юридическое лицо"));
    // The code "0" does not find "01", so the code lookup compares exactly and does not match
    // prefixes.
    EXPECT_EQ(dm.TableGetSpravC(QStringLiteral("STATUS"), QStringLiteral("0")), QString()) << "exact comparison";
    // The lookup may change the global exact and softSeek settings, but both must be false again
    // once it returns.
    EXPECT_FALSE(kv::dbf::EngineSettings::instance().exact) << "the lookup gives the seek settings back";
    EXPECT_FALSE(kv::dbf::EngineSettings::instance().softSeek);
}

TEST_F(DataModuleTest, SmallServices)
{
    // InsertList splits on ';' and trims each item. Text after the last ';' is dropped, so "a;b"
    // yields only "a", and a trailing ';' adds no empty item.
    EXPECT_EQ(TDMform::InsertList(QStringLiteral("Без НДС; НДС не предусмотрен;")),
        (QStringList {QStringLiteral("Без НДС"), QStringLiteral("НДС не предусмотрен")}));
    EXPECT_EQ(TDMform::InsertList(QStringLiteral("a;b")), QStringList {QStringLiteral("a")});

    QString name = QStringLiteral("прежнее");
    // GetName leaves the string unchanged for an unknown table name and sets the catalog caption
    // for a known one.
    TDMform::GetName(QStringLiteral("XYZ"), name);
    EXPECT_EQ(name, QStringLiteral("прежнее"));
    TDMform::GetName(QStringLiteral("KBK"), name);
    EXPECT_EQ(name, QStringLiteral("Справочник КБК"));

    TDMform dm(dir.path(), &ui);

    // Creating a table in a directory that does not exist returns false and shows one Russian
    // message, naming the path, through the listener.
    EXPECT_FALSE(
        dm.CreateDBF(QStringLiteral("NOSUCHDIR/x.dbf"), dm.TableWork, TableCatalog::structure(QStringLiteral("PP"))));
    EXPECT_EQ(ui.messages, QStringList {QStringLiteral("Не могу создать файл NOSUCHDIR/x.dbf!!!")});
}
