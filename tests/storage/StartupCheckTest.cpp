// The start-up check and the structure upgrade on small real roots.
#include "StartupCheck.h"
#include "DataModuleListener.h"
#include "DbfError.h"
#include "EngineSettings.h"
#include "RootConfig.h"
#include "StorageErrors.h"
#include "StructureUpgrade.h"
#include "TDMform.h"
#include "TestRoot.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kv::storage;
using kv::dbf::FieldDef;
using kv::dbf::Table;

namespace {

// Collects every message, warning and sound the data module sends, so tests can assert exactly
// what the user would have been shown.
struct RecordingListener : DataModuleListener {
    QStringList captioned, warnings, sounds;
    void showCaptionedMessage(const QString &caption, const QString &text) override
    {
        captioned << caption + QLatin1Char('|') + text;
    }
    void showWarning(const QString &text) override { warnings << text; }
    void playSound(const QString &path) override { sounds << path; }
};

class StartupCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resets the process-wide engine settings so that a change made in one test does not carry
        // into the next.
        kv::dbf::EngineSettings::instance() = kv::dbf::EngineSettings();
        kvtest::makeRoot(dir.path(), QString::fromLatin1(RootConfig::kDefaultUsersTablePassword));
    }

    QString dbf(const QString &name) const { return dir.path(QStringLiteral("DBF/") + name); }

    // Replaces a table by one with the given fields (and no index).
    void recreate(const QString &name, const std::vector<FieldDef> &fields)
    {
        // The old compound index is removed so that no index built for the former structure stays
        // beside the new table.
        QFile::remove(dbf(name + QStringLiteral(".cdx")));
        Table::create(dbf(name + QStringLiteral(".dbf")), fields);
    }

    // Returns the structure the catalog expects for a table, as field definitions that tests trim
    // or alter to fake a differing file.
    std::vector<FieldDef> builtIn(const QString &name)
    {
        return TableCatalog::toFieldDefs(TableCatalog::structure(name));
    }

    // A new data module per call makes each run behave like a separate program start. Progress
    // texts are collected in order and handed back only when asked for.
    bool runCheck(QStringList *texts = nullptr)
    {
        TDMform dm(dir.path(), &ui);
        StartupCheck check(dm);
        QStringList said;
        check.setProgressText([&](const QString &t) { said << t; });
        const bool ok = check.run();
        if (texts)
            *texts = said;
        return ok;
    }

    kvtest::ScratchDir dir;
    RecordingListener ui;
};

} // namespace

TEST_F(StartupCheckTest, FreshRootPassesAndGetsSettingsRecordAndDirectories)
{
    QStringList texts;
    EXPECT_TRUE(runCheck(&texts));
    // One progress text per table checked, in a fixed order, followed by the closing text when the
    // check finishes.
    EXPECT_EQ(texts,
        (QStringList {
            QStringLiteral("Открываем справочник КБК"),
            QStringLiteral("Открываем справочник организаций"),
            QStringLiteral("Открываем справочник банков"),
            QStringLiteral("Открываем журнал платежных поручений"),
            QStringLiteral("Открываем единый справочник"),
            QStringLiteral("Открываем файл пользователей"),
            QStringLiteral("Открываем файл структур"),
            QStringLiteral("Открываем файл отчетов"),
            QStringLiteral("Открываем файл фильтров"),
            QStringLiteral("Проверка успешно завершена..."),
        }));
    // The check creates the WORK, ARC and TXT folders under the root.
    for (const char *d : {"WORK", "ARC", "TXT"})
        EXPECT_TRUE(QDir(dir.path(QString::fromLatin1(d))).exists()) << d;
    Table set;
    set.open(dbf(QStringLiteral("ZSETUP.dbf")));
    // A fresh root gets exactly one settings record, filled with default values.
    ASSERT_EQ(set.recordCount(), 1u);
    EXPECT_EQ(set.text(QStringLiteral("NAME_OR")), QStringLiteral("ООО \"Рога и копыта\""));
    // Nineteen characters means the value comes back as decoded text with its field padding
    // removed.
    EXPECT_EQ(set.text(QStringLiteral("NAME_OR")).size(), 19);
    EXPECT_FALSE(set.logical(QStringLiteral("BANKNP")));
    // DT_C holds the current year and month in yyyyMM form.
    EXPECT_EQ(set.text(QStringLiteral("DT_C")), QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    set.close();
    EXPECT_TRUE(runCheck());
    set.open(dbf(QStringLiteral("ZSETUP.dbf")));
    // A second check on the same root must not add another settings record.
    EXPECT_EQ(set.recordCount(), 1u) << "a second start adds nothing";
    EXPECT_TRUE(ui.captioned.isEmpty());
    EXPECT_TRUE(ui.warnings.isEmpty());
}

TEST_F(StartupCheckTest, SettingsWithoutSettlementFieldsGetThemSwitchedOn)
{
    auto fields = builtIn(QStringLiteral("ZSETUP"));
    // Dropping the catalog's last two fields gives a settings table that lacks BANKNP and SHORTNP.
    fields.resize(fields.size() - 2); // no BANKNP, SHORTNP
    recreate(QStringLiteral("ZSETUP"), fields);
    {
        Table set;
        set.open(dbf(QStringLiteral("ZSETUP.dbf")));
        // The record is written before the check, so the added fields must be filled in on an
        // existing record without losing its other values.
        set.append();
        set.setText(QStringLiteral("NAME_OR"), QStringLiteral("ООО \"Вектор\""));
        set.setLogical(QStringLiteral("FS_IN"), true);
        set.setText(QStringLiteral("SOUNDIN"), QStringLiteral("start.wav"));
        set.post();
    }
    EXPECT_TRUE(runCheck());
    Table set;
    set.open(dbf(QStringLiteral("ZSETUP.dbf")));
    ASSERT_EQ(set.recordCount(), 1u);
    EXPECT_EQ(set.text(QStringLiteral("NAME_OR")), QStringLiteral("ООО \"Вектор\""));
    // Both added logical fields come out true on the existing record.
    EXPECT_TRUE(set.logical(QStringLiteral("BANKNP")));
    EXPECT_TRUE(set.logical(QStringLiteral("SHORTNP")));
    // The SOUNDIN file named in the record is played exactly once during the run.
    EXPECT_EQ(ui.sounds, QStringList {QStringLiteral("start.wav")});
}

// Here BANKNP already exists, so its false value must survive the check unchanged.
TEST_F(StartupCheckTest, SettingsThatHadSettlementFieldKeepTheirValues)
{
    {
        Table set;
        set.open(dbf(QStringLiteral("ZSETUP.dbf")));
        set.append();
        set.setLogical(QStringLiteral("BANKNP"), false);
        set.post();
    }
    EXPECT_TRUE(runCheck());
    Table set;
    set.open(dbf(QStringLiteral("ZSETUP.dbf")));
    EXPECT_FALSE(set.logical(QStringLiteral("BANKNP")));
}

TEST_F(StartupCheckTest, NarrowDecimalsRebuildPaymentOrdersKeepingEveryRecord)
{
    auto fields = builtIn(QStringLiteral("PP"));
    // SUM with three decimals and a missing last field make the structure differ, so the check has
    // to rebuild PP.
    for (auto &f : fields)
        if (f.name == "SUM")
            f.decimals = 3;
    fields.pop_back(); // and AUTHOR missing
    recreate(QStringLiteral("PP"), fields);
    {
        Table pp;
        pp.open(dbf(QStringLiteral("PP.dbf")));
        // Fifty orders numbered 1 to 50 are written, and then record 10 is deleted.
        for (int n = 1; n <= 50; ++n) {
            pp.append();
            pp.setInteger(QStringLiteral("NUM"), n);
            pp.setNumber(QStringLiteral("SUM"), n * 1.5);
            pp.setText(QStringLiteral("WHAT"), QStringLiteral("Оплата по счету %1").arg(n));
            pp.post();
        }
        pp.go(10);
        pp.deleteRecord();
    }
    EXPECT_TRUE(runCheck());
    Table pp;
    pp.open(dbf(QStringLiteral("PP.dbf")));
    pp.openIndex();
    // After the rebuild SUM has two decimals, all 41 fields are present and both tags exist.
    EXPECT_EQ(pp.fieldDecimals(QStringLiteral("SUM")), 2);
    EXPECT_EQ(pp.fieldCount(), 41);
    EXPECT_EQ(pp.tagNames(), (QStringList {QStringLiteral("PP1"), QStringLiteral("PP2")}));
    // The deleted record is not copied over, so 50 minus 1 gives 49.
    EXPECT_EQ(pp.recordCount(), 49u) << "deleted records stay behind while deleted records are hidden";
    // Because record 10 was dropped, the later records move down by one. Record 20 now holds order
    // 21, whose sum is 21 × 1.5 = 31.5.
    pp.go(20);
    EXPECT_EQ(pp.integer(QStringLiteral("NUM")), 21);
    EXPECT_EQ(pp.text(QStringLiteral("WHAT")), QStringLiteral("Оплата по счету 21"));
    EXPECT_DOUBLE_EQ(pp.number(QStringLiteral("SUM")), 31.5);
    EXPECT_TRUE(pp.check().isEmpty());
    // The work copy used for the rebuild is gone afterwards.
    EXPECT_FALSE(QFile::exists(dir.path(QStringLiteral("WORK/test.dbf"))));
}

TEST_F(StartupCheckTest, WiderCharacterFieldIsLeftUntouched)
{
    // Only NAME is widened, to 250, and the catalog's tags are built so the table carries the
    // index the check expects.
    auto fields = builtIn(QStringLiteral("SPR_BANK"));
    for (auto &f : fields)
        if (f.name == "NAME")
            f.width = 250;
    recreate(QStringLiteral("SPR_BANK"), fields);
    {
        Table t;
        t.open(dbf(QStringLiteral("SPR_BANK.dbf")), Table::Mode::Exclusive);
        for (const auto &tag : TableCatalog::tags(QStringLiteral("SPR_BANK")))
            t.createTag(tag.name, tag.expression);
    }
    const QByteArray before = kvtest::readAll(dbf(QStringLiteral("SPR_BANK.dbf")));
    EXPECT_TRUE(runCheck());
    // Byte-for-byte equality shows the check neither narrowed nor rewrote the table.
    EXPECT_EQ(kvtest::readAll(dbf(QStringLiteral("SPR_BANK.dbf"))), before);
}

TEST_F(StartupCheckTest, WrongUsersStructureFailsAfterTheRemainingChecks)
{
    // USERS gets two unrelated fields, and the SELECT index further down the list is removed.
    recreate(QStringLiteral("USERS"), {{"ID", 'N', 4, 0, 0}, {"NAME", 'C', 20, 0, 0}});
    QFile::remove(dbf(QStringLiteral("SELECT.cdx")));
    QStringList texts;
    // The mismatch makes the run return false with a single warning. Progress still reaches the
    // closing text, and SELECT's index is rebuilt, so the check carries on past the failed table.
    EXPECT_FALSE(runCheck(&texts));
    EXPECT_EQ(ui.warnings, QStringList {QStringLiteral("Файл пользователей, несоответствие структуры")});
    EXPECT_EQ(texts.last(), QStringLiteral("Проверка успешно завершена..."));
    EXPECT_TRUE(QFile::exists(dbf(QStringLiteral("SELECT.cdx")))) << "later tables were still checked";
}

TEST_F(StartupCheckTest, ComputersTableWithoutNumberFieldOnlyWarns)
{
    // IDCOMP without its NUMBER field gets a captioned warning, but the run still succeeds.
    recreate(QStringLiteral("IDCOMP"), {{"ID", 'N', 5, 0, 0}, {"COMPUTER", 'C', 50, 0, 0}, {"DATE", 'D', 8, 0, 0}});
    EXPECT_TRUE(runCheck());
    EXPECT_EQ(ui.captioned, QStringList {QStringLiteral("Внимание!|Файл IdComp, нет поля \"NUMBER\" C(10)")});
}

TEST_F(StartupCheckTest, MissingTableStopsWithItsName)
{
    // A missing table leaves run as a MissingTableError whose message names the table.
    QFile::remove(dbf(QStringLiteral("SPRONE.dbf")));
    try {
        runCheck();
        ADD_FAILURE();
    } catch (const MissingTableError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Не нахожу файл SPRONE"));
    }
}

TEST_F(StartupCheckTest, InterruptedUpgradeNeverLosesTheTable)
{
    using Step = StructureUpgrade::Step;
    // Each upgrade step in turn is where a simulated crash happens, and every iteration works on a
    // root of its own.
    for (Step stop :
        {Step::WorkTableBuilt, Step::NewFilesCopied, Step::MarkerWritten, Step::FirstFileReplaced, Step::Replaced}) {
        SCOPED_TRACE(int(stop));
        kvtest::ScratchDir root;
        kvtest::makeRoot(root.path(), QString::fromLatin1(RootConfig::kDefaultUsersTablePassword));
        QDir(root.path()).mkpath(QStringLiteral("WORK"));
        const QString massot = root.path(QStringLiteral("DBF/MASSOT.dbf"));
        auto fields = builtIn(QStringLiteral("MASSOT"));
        // Keeping only the first 50 fields gives MASSOT a shorter structure than the catalog's, so
        // it needs an upgrade.
        fields.erase(fields.begin() + 50, fields.end()); // an old, shorter structure
        QFile::remove(root.path(QStringLiteral("DBF/MASSOT.cdx")));
        Table::create(massot, fields);
        {
            Table t;
            t.open(massot);
            // Twenty reports are written, each with a two-line BEFOR text, so memo contents must
            // survive whichever step failed.
            for (int n = 1; n <= 20; ++n) {
                t.append();
                t.setInteger(QStringLiteral("NPP"), n);
                t.setText(QStringLiteral("NAMEOT"), QStringLiteral("Отчет %1").arg(n));
                t.setText(QStringLiteral("BEFOR"), QStringLiteral("Алгоритм %1\nвторая строка").arg(n));
                t.post();
            }
        }

        {
            // This data module goes out of scope before the next start, which releases the table
            // the failed upgrade held.
            TDMform dm(root.path(), &ui);
            StructureUpgrade upgrade(dm);
            // The callback is called at each step and throws only at the step chosen for this
            // iteration.
            upgrade.setInterrupt([&](Step step) {
                if (step == stop)
                    throw std::runtime_error("crash");
            });
            dm.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("MASSOT"), QStringLiteral("Ot1"), dm.TableOt);
            EXPECT_THROW(
                upgrade.upgrade(QStringLiteral("MASSOT"), dm.TableOt, QStringLiteral("Ot1")), std::runtime_error);
        }

        // The next start recovers, upgrades if still needed, and every record is there.
        TDMform dm(root.path(), &ui);
        StartupCheck check(dm);
        EXPECT_TRUE(check.run());
        Table t;
        t.open(massot);
        t.openIndex();
        // After recovery the table has all 107 fields and all 20 records. A walk in tag order must
        // find their names and two-line memo text intact.
        EXPECT_EQ(t.fieldCount(), 107);
        ASSERT_EQ(t.recordCount(), 20u);
        t.setOrder(QStringLiteral("ot1"));
        int n = 0;
        for (bool ok = t.first(); ok; ok = t.next()) {
            ++n;
            EXPECT_EQ(t.text(QStringLiteral("NAMEOT")), QStringLiteral("Отчет %1").arg(n));
            EXPECT_EQ(t.text(QStringLiteral("BEFOR")), QStringLiteral("Алгоритм %1\nвторая строка").arg(n));
        }
        EXPECT_EQ(n, 20);
        EXPECT_TRUE(t.check().isEmpty());
        // No .new or .upgrade file may remain in the DBF folder after recovery.
        EXPECT_TRUE(QDir(root.path(QStringLiteral("DBF")))
                        .entryList({QStringLiteral("*.new"), QStringLiteral("*.upgrade")})
                        .isEmpty());
    }
}

// A workstation died in the middle of appending orders with their memos:
// records after the header's count, memo blocks only they use, keys of
// records that were never committed. The start-up check leaves exactly the
// committed orders, which every reader then sees.
TEST_F(StartupCheckTest, LeftoversOfADeadWriterAreCutAtStart)
{
    const QString pp = dbf(QStringLiteral("PP.dbf"));
    // Both sizes are taken after only three orders have been committed and the table closed.
    uint64_t committedLength = 0, memoLength = 0;
    {
        Table t;
        t.open(pp);
        t.openIndex();
        for (int n = 1; n <= 3; ++n) {
            t.append();
            t.setInteger(QStringLiteral("NUM"), n);
            t.setInteger(QStringLiteral("ORG_PLAT"), 1);
            t.setText(QStringLiteral("NAME_POL"), QStringLiteral("Получатель %1").arg(n));
            t.post();
        }
        t.close();
        committedLength = uint64_t(QFileInfo(pp).size());
        memoLength = uint64_t(QFileInfo(dbf(QStringLiteral("PP.fpt"))).size());
        // What a batch that never ended leaves: its records past the count,
        // their keys in the index, the header marked as being written.
        t.open(pp, Table::Mode::Exclusive);
        t.openIndex();
        t.beginBatch();
        for (int n = 4; n <= 400; ++n) {
            t.append();
            t.setInteger(QStringLiteral("NUM"), n);
            t.setInteger(QStringLiteral("ORG_PLAT"), 1);
            t.setText(QStringLiteral("NAME_POL"), QStringLiteral("Получатель %1").arg(n));
            t.post();
        }
        t.flush(); // records and keys on disk: the state a kill leaves between the flush and the header
    }
    QByteArray bytes = kvtest::readAll(pp);
    ASSERT_GT(uint64_t(bytes.size()), committedLength);
    // Bytes 4 to 7 of a DBF header hold the record count, little-endian; here they are set back to
    // 3.
    bytes[4] = 3; // the count the dead batch never moved
    bytes[5] = bytes[6] = bytes[7] = 0;
    bytes[30] = 1;
    kvtest::writeAll(pp, bytes);

    // The check must cut the table to its committed length, keep the memo file from growing, clear
    // byte 30, and leave an index holding no keys of the cut records.
    EXPECT_TRUE(runCheck());
    EXPECT_EQ(uint64_t(QFileInfo(pp).size()), committedLength);
    EXPECT_LE(uint64_t(QFileInfo(dbf(QStringLiteral("PP.fpt"))).size()), memoLength);
    EXPECT_EQ(kvtest::readAll(pp)[30], '\0');
    Table t;
    t.open(pp);
    t.openIndex();
    EXPECT_EQ(t.recordCount(), 3u);
    EXPECT_TRUE(t.check().isEmpty()) << t.check().join(QLatin1Char('\n')).toStdString();
}
