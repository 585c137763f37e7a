// A disk that fails under the operations that write: each operation runs
// once to count the changes the file layer makes (writes, truncations,
// syncs), then once for every change with that change failing: the disk
// failing from there on, as a full disk does, and failing that once. After each failure the
// operation has said why in Russian and stopped; the files open and check
// clean after the repair the program runs; every record whose save
// returned is there, whole, and none whose save never began.
#include "ArchiveError.h"
#include "ArchiveRestore.h"
#include "ArchiveSave.h"
#include "DataModuleListener.h"
#include "DbfError.h"
#include "FileFaults.h"
#include "NumberingService.h"
#include "OrderService.h"
#include "PaymentOrder.h"
#include "RootConfig.h"
#include "StartupCheck.h"
#include "StructureUpgrade.h"
#include "TDMform.h"
#include "TableCatalog.h"
#include "TestRoot.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>

using namespace kv::storage;
using kv::dbf::DbfError;
using kv::dbf::FieldDef;
using kv::dbf::FileFaults;
using kv::dbf::Table;

namespace {

bool saysWhyInRussian(const QString &message)
{
    // Returns true on the first Cyrillic character. An empty message gives false, so an exception
    // without a message fails the check.
    for (QChar c : message)
        if (c.script() == QChar::Script_Cyrillic)
            return true;
    return false;
}

// Copies a directory tree, replacing what is there.
void copyTree(const QString &from, const QString &to)
{
    // The target is removed first so each run starts from an exact copy. Otherwise files left by
    // the previous run would remain, and QFile::copy does not overwrite an existing file.
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    // Hidden entries are included, and subdirectories are walked, so the whole tree is copied,
    // empty directories too.
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
        } else {
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(path, target);
        }
    }
}

// Opens a table as the program's tools do after a failure, mends what
// check() finds and returns what is still wrong.
QStringList checkAfterRepair(const QString &dbf, const QString &password = QString())
{
    Table t;
    t.setOemTranslation(true);
    t.setPassword(password);
    // The table is opened exclusively, so no other handle can change it while it is checked and
    // mended.
    t.open(dbf, Table::Mode::Exclusive);
    if (t.hasIndexFile()) {
        try {
            t.openIndex();
        } catch (const DbfError &e) {
            // Only a corrupt index falls back to a rebuild. Any other error propagates and fails
            // the calling test.
            if (e.kind() != DbfError::Kind::IndexCorrupt)
                throw;
            t.rebuildDamagedIndex();
        }
    }
    // repair runs only when check finds something. The second check is what the caller expects to
    // be empty.
    if (!t.check().isEmpty())
        t.repair();
    return t.check();
}

// Result of one run with a failed change: whether an exception came out, and its message.
struct Outcome {
    bool failed = false;
    QString message;
};

class FileFaultTest : public ::testing::Test {
protected:
    // Runs `operation` on a fresh copy of `pristine` for every change it
    // makes, that change failing; `verify` looks at the copy afterwards.
    // Returns the number of changes (the injection points).
    uint64_t atEveryChange(const QString &name, const QString &pristine, const std::function<void()> &operation,
        const std::function<void(uint64_t failAt, const Outcome &)> &verify)
    {
        copyTree(pristine, work());
        // This plan injects no failures. Its changes count, read after the scope closes, is the
        // number of injection points.
        FileFaults::Plan counting;
        {
            FileFaults::Scope scope(counting);
            operation();
        }
        const uint64_t points = counting.changes;
        EXPECT_GT(points, 0u) << name.toStdString();
        uint64_t faults = 0;
        // Runs 0..points-1 fail change run+1 and every change after it; runs points..2*points-1
        // fail each change once. With 3 points, runs 0-2 fail changes 1, 2, 3 persistently and
        // runs 3-5 fail them once. The loop stops at the first failed expectation.
        for (int run = 0; run < 2 * int(points) && !HasFailure(); ++run) {
            // A disk that stays full, then one that fails once and recovers.
            const uint64_t n = uint64_t(run) % points + 1;
            const bool persistent = uint64_t(run) < points;
            copyTree(pristine, work());
            FileFaults::Plan plan;
            plan.failAt = n;
            plan.persistent = persistent;
            // Odd changes fail with ENOSPC and even ones with EIO, so both error paths are
            // exercised.
            plan.error = n % 2 ? ENOSPC : EIO;
            Outcome outcome;
            try {
                FileFaults::Scope scope(plan);
                operation();
            } catch (const DbfError &e) {
                // Only DbfError and ArchiveError are caught. Any other exception escapes and fails
                // the test.
                outcome = {true, e.message()};
            } catch (const ArchiveError &e) {
                outcome = {true, e.message()};
            }
            // Counts the failures the plan actually made, for the summary line below.
            faults += plan.faults;
            SCOPED_TRACE(name.toStdString() + " failing change " + std::to_string(n)
                + (persistent ? " and every one after it" : " only"));
            // Every run must end in an exception; returning normally means a failed change was
            // reported as success.
            EXPECT_TRUE(outcome.failed) << "a failed change was reported as success";
            EXPECT_TRUE(saysWhyInRussian(outcome.message)) << outcome.message.toStdString();
            verify(n, outcome);
        }
        std::cout << name.toStdString() << ": " << points << " injection points, " << faults << " faults made\n";
        return points;
    }

    QString work() const { return dir.path(QStringLiteral("work")); }
    QString pristine(const QString &name) const { return dir.path(QStringLiteral("pristine-") + name); }

    kvtest::ScratchDir dir;
};

// ------------------------------------------------------------- one table

// A table with a memo field and two tags, as the reference books are.
void makeRows(const QString &dbf, int rows)
{
    QDir().mkpath(QFileInfo(dbf).path());
    Table::create(dbf, {FieldDef {"NUM", 'N', 10, 0}, FieldDef {"NAME", 'C', 40, 0}, FieldDef {"NOTE", 'M', 10, 0}});
    Table t;
    t.setOemTranslation(true);
    t.open(dbf, Table::Mode::Exclusive);
    t.createTag(QStringLiteral("NUM"), QStringLiteral("NUM"));
    t.createTag(QStringLiteral("NAME"), QStringLiteral("UPPER(NAME)"));
    for (int i = 1; i <= rows; ++i) {
        t.append();
        t.setInteger(QStringLiteral("NUM"), i);
        t.setText(QStringLiteral("NAME"), QStringLiteral("Строка %1").arg(i));
        // The note repeats i % 7 times, so multiples of 7 get an empty memo and other rows get one
        // to six copies.
        t.setText(QStringLiteral("NOTE"), QStringLiteral("Примечание %1 ").arg(i).repeated(i % 7));
        t.post();
    }
}

// The rows of a table are 1..count in order, each whole.
void expectRowsOneTo(const QString &dbf, uint32_t count)
{
    Table t;
    t.setOemTranslation(true);
    t.open(dbf, Table::Mode::Exclusive);
    // An ASSERT here returns from this helper only, and the caller goes on.
    ASSERT_EQ(t.recordCount(), count);
    for (uint32_t i = 1; i <= count; ++i) {
        t.go(i);
        ASSERT_EQ(t.integer(QStringLiteral("NUM")), qint64(i));
        ASSERT_EQ(t.text(QStringLiteral("NAME")), QStringLiteral("Строка %1").arg(i));
        ASSERT_EQ(t.text(QStringLiteral("NOTE")), QStringLiteral("Примечание %1 ").arg(i).repeated(i % 7));
    }
}

TEST_F(FileFaultTest, AppendOfAThousandRowsKeepsEveryBatchThatEnded)
{
    constexpr int kRows = 1000;
    constexpr int kRowsPerBatch = 500; // as the table tool appends
    makeRows(pristine(QStringLiteral("append")) + QStringLiteral("/T.dbf"), 0);
    const QString dbf = work() + QStringLiteral("/T.dbf");
    // posted is the last row whose post returned, and committed the last row whose batch ended.
    // The check after each run uses them as the lower and upper bounds on the row count.
    int posted = 0, committed = 0;
    const auto append = [&] {
        posted = committed = 0;
        Table t;
        t.setOemTranslation(true);
        t.open(dbf, Table::Mode::Shared);
        t.openIndex();
        t.beginBatch();
        try {
            for (int i = 1; i <= kRows; ++i) {
                // A batch ends every 500 rows, before the next row is appended. At i = 501, rows
                // 1..500 are ended and committed becomes 500.
                if (i > 1 && (i - 1) % kRowsPerBatch == 0) {
                    t.endBatch();
                    committed = posted;
                    t.beginBatch();
                }
                t.append();
                t.setInteger(QStringLiteral("NUM"), i);
                t.setText(QStringLiteral("NAME"), QStringLiteral("Строка %1").arg(i));
                t.setText(QStringLiteral("NOTE"), QStringLiteral("Примечание %1 ").arg(i).repeated(i % 7));
                t.post();
                posted = i;
            }
        } catch (...) {
            // On failure the pending row is cancelled and the batch is ended if the disk allows,
            // then the error is rethrown for the harness to record.
            t.cancel();
            try {
                t.endBatch();
            } catch (const DbfError &) {
                // The disk is still failing: the next writer undoes the rest.
            }
            throw;
        }
        t.endBatch();
        committed = posted;
    };
    atEveryChange(QStringLiteral("append"), pristine(QStringLiteral("append")), append, [&](uint64_t, const Outcome &) {
        EXPECT_EQ(checkAfterRepair(dbf), QStringList());
        Table t;
        t.open(dbf, Table::Mode::Exclusive);
        const uint32_t count = t.recordCount();
        t.close();
        // After repair the table must hold rows 1..count with every ended batch included and
        // nothing beyond the last posted row.
        EXPECT_GE(count, uint32_t(committed));
        EXPECT_LE(count, uint32_t(posted));
        expectRowsOneTo(dbf, count);
    });
}

TEST_F(FileFaultTest, ReindexLeavesEveryRecordAndAnIndexTheRepairMends)
{
    makeRows(pristine(QStringLiteral("reindex")) + QStringLiteral("/T.dbf"), 300);
    const QString dbf = work() + QStringLiteral("/T.dbf");
    const auto reindex = [&] {
        Table t;
        t.open(dbf, Table::Mode::Exclusive);
        t.openIndex();
        // A reindex failing at any change must leave all 300 records readable, with an index that
        // checkAfterRepair can mend.
        t.reindex();
    };
    atEveryChange(
        QStringLiteral("reindex"), pristine(QStringLiteral("reindex")), reindex, [&](uint64_t, const Outcome &) {
            EXPECT_EQ(checkAfterRepair(dbf), QStringList());
            expectRowsOneTo(dbf, 300);
        });
}

// ------------------------------------------------------------ a data root

struct Listener : DataModuleListener {
    QStringList said;
    void showMessage(const QString &text) override { said << text; }
    // A captioned message is stored as "caption: text", so an upgrade failure can be passed on as
    // one string.
    void showCaptionedMessage(const QString &caption, const QString &text) override { said << caption + ": " + text; }
    void showWarning(const QString &text) override { said << text; }
};

class RootFaultTest : public FileFaultTest {
protected:
    void makeRoot(const QString &root)
    {
        kvtest::makeRoot(root, QString::fromLatin1(RootConfig::kDefaultUsersTablePassword));
        // The directories the catalog lists are created too, as the program expects them on a real
        // root.
        for (const QString &d : TableCatalog::createdDirectories())
            QDir(root).mkpath(d);
    }
    QStringList tablesOf(const QString &root) const
    {
        QStringList out;
        for (const QString &name : TableCatalog::tables())
            out << root + QStringLiteral("/DBF/") + name + QStringLiteral(".dbf");
        return out;
    }
    void expectEveryTableClean(const QString &root)
    {
        const QString password = RootConfig(root).usersTablePassword();
        for (const QString &dbf : tablesOf(root))
            if (QFile::exists(dbf))
                EXPECT_EQ(checkAfterRepair(dbf, dbf.endsWith(QLatin1String("/USERS.dbf")) ? password : QString()),
                    QStringList())
                    << dbf.toStdString();
    }
};

PaymentOrder orderOf(int n)
{
    PaymentOrder o;
    // Each n gives its own date, sum, payee and purpose, so a stored order can be matched back by
    // number. n must be a valid December day, and only 1..3 is used.
    o.dat = QDate(2026, 12, n);
    o.sum = 1000 + n;
    o.orgPlat = 1;
    o.namePol = QStringLiteral("Получатель %1").arg(n);
    o.rsPol = QStringLiteral("40702810938000012345");
    o.purpose = QStringLiteral("Оплата по счету %1").arg(n);
    return o;
}

TEST_F(RootFaultTest, OrderSavesWithTheirNumbersAreWholeOrAbsent)
{
    makeRoot(pristine(QStringLiteral("orders")));
    constexpr int kOrders = 3;
    int returned = 0;
    const auto save = [&] {
        returned = 0;
        TDMform dm(work());
        for (int n = 1; n <= kOrders; ++n) {
            PaymentOrder o = orderOf(n);
            // The number is taken just before each store, so a save that failed halfway may leave
            // only the highest number.
            o.num = dm.orders().nextNumber(o.orgPlat, o.dat.year());
            dm.orders().store(o, 0);
            returned = n;
        }
    };
    atEveryChange(
        QStringLiteral("order save"), pristine(QStringLiteral("orders")), save, [&](uint64_t, const Outcome &) {
            expectEveryTableClean(work());
            TDMform dm(work());
            std::map<qint64, PaymentOrder> stored;
            // Collects organisation 1's orders keyed by number. Two orders with the same number
            // would collapse into one entry and fail the bounds below.
            dm.orders().forEach(1, {}, {}, [&](const PaymentOrder &o, uint32_t) {
                stored[o.num] = o;
                return true;
            });
            // The saves that returned, and at most the one in flight.
            EXPECT_GE(int(stored.size()), returned);
            // If the fault hit the second save, returned is 1, so one or two orders may be stored.
            EXPECT_LE(int(stored.size()), std::min(returned + 1, kOrders));
            for (int n = 1; n <= int(stored.size()); ++n) {
                ASSERT_TRUE(stored.count(n)) << "numbers run without a gap";
                EXPECT_EQ(stored[n].namePol, orderOf(n).namePol);
                EXPECT_EQ(stored[n].purpose, orderOf(n).purpose);
                EXPECT_DOUBLE_EQ(stored[n].sum, orderOf(n).sum);
            }
        });
}

// Only what an archive carries: the tables and memo files, by name.
std::map<QString, QByteArray> dataOf(const QString &root)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(root + QStringLiteral("/DBF"), QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        // Index files are left out because they are rebuilt and need not match byte for byte. Only
        // files directly in DBF are read.
        if (!path.endsWith(QLatin1String(".cdx"), Qt::CaseInsensitive))
            files[QFileInfo(path).fileName()] = kvtest::readAll(path);
    }
    return files;
}

TEST_F(RootFaultTest, RestoreLeavesTheOldDataOrTheNew)
{
    const QString old = pristine(QStringLiteral("restore"));
    makeRoot(old);
    const QString other = dir.path(QStringLiteral("other"));
    // The second root gets an extra organisation, so its data differs from the old root. Its
    // archive is the one being restored.
    makeRoot(other);
    {
        Table org;
        org.setOemTranslation(true);
        org.open(other + QStringLiteral("/DBF/SPR_ORG.dbf"));
        org.openIndex();
        org.append();
        org.setInteger(QStringLiteral("COD"), 9);
        org.setText(QStringLiteral("NAME"), QStringLiteral("АО \"Новые данные\""));
        org.post();
    }
    const QString archive = dir.path(QStringLiteral("new.zip"));
    ArchiveSave(other).save(archive, QString());
    const auto oldData = dataOf(old);
    const auto newData = dataOf(other);
    const auto restore = [&] { ArchiveRestore(work(), 1).restore(archive, QString()); };
    atEveryChange(QStringLiteral("restore"), old, restore, [&](uint64_t, const Outcome &) {
        // recover runs first so an interrupted restore is finished or undone. Only then must the
        // data equal the old set or the new one exactly.
        ArchiveRestore::recover(work());
        const auto now = dataOf(work());
        EXPECT_TRUE(now == oldData || now == newData) << "a mixture of the old and the new data";
        expectEveryTableClean(work());
    });
}

TEST_F(RootFaultTest, StructureUpgradeKeepsEveryOrder)
{
    const QString root = pristine(QStringLiteral("upgrade"));
    makeRoot(root);
    auto fields = TableCatalog::toFieldDefs(TableCatalog::structure(QStringLiteral("PP")));
    // PP is recreated with SUM at 3 decimals, differing from the catalog, so that opening it
    // triggers an upgrade. The old index is removed so no index for the previous layout is left.
    for (auto &f : fields)
        if (f.name == "SUM")
            f.decimals = 3;
    QFile::remove(root + QStringLiteral("/DBF/PP.cdx"));
    Table::create(root + QStringLiteral("/DBF/PP.dbf"), fields);
    {
        Table pp;
        pp.setOemTranslation(true);
        pp.open(root + QStringLiteral("/DBF/PP.dbf"));
        for (int n = 1; n <= 40; ++n) {
            pp.append();
            pp.setInteger(QStringLiteral("NUM"), n);
            pp.setText(QStringLiteral("WHAT"), QStringLiteral("Оплата по счету %1").arg(n));
            pp.post();
        }
    }
    const auto upgrade = [&] {
        Listener ui;
        TDMform dm(work(), &ui);
        Table pp;
        dm.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("PP"), QStringLiteral("pp1"), pp);
        // upgrade reports failure by returning false and telling the listener. The text is
        // rethrown as DbfError, so the harness sees a failure with its Russian reason.
        if (!StructureUpgrade(dm).upgrade(QStringLiteral("PP"), pp, QStringLiteral("pp1")))
            throw DbfError(DbfError::Kind::Io, ui.said.join(QLatin1Char('\n')));
    };
    atEveryChange(QStringLiteral("structure upgrade"), root, upgrade, [&](uint64_t, const Outcome &) {
        // The next start finishes or undoes the upgrade.
        {
            Listener ui;
            TDMform dm(work(), &ui);
            // After any failure point, the start-up check on the next start must succeed.
            EXPECT_TRUE(StartupCheck(dm).run()) << ui.said.join(QLatin1Char('\n')).toStdString();
        }
        {
            Table pp;
            pp.setOemTranslation(true);
            pp.open(work() + QStringLiteral("/DBF/PP.dbf"));
            ASSERT_EQ(pp.recordCount(), 40u);
            for (uint32_t n = 1; n <= 40; ++n) {
                pp.go(n);
                EXPECT_EQ(pp.integer(QStringLiteral("NUM")), qint64(n));
                EXPECT_EQ(pp.text(QStringLiteral("WHAT")), QStringLiteral("Оплата по счету %1").arg(n));
            }
            // Whatever change failed, the test expects SUM to have 2 decimals after the start-up
            // check, with all 40 rows in place.
            EXPECT_EQ(pp.fieldDecimals(QStringLiteral("SUM")), 2);
        }
        expectEveryTableClean(work());
    });
}

} // namespace
