// The exchange with the bank against its size: exporting the orders of one
// own organisation to the client-bank file (walk, build, write, read back
// and save, one order at a time) beside a bare walk over the same orders, and importing a BIK
// directory into the banks' table; each at full size and at a tenth, so the
// growth shows whether the work is linear.
//   bench_exchange [--orders N] [--banks N]   (defaults 100 000 and 10 000)
#include "BenchClock.h"
#include "BikDirectory.h"
#include "BikImport.h"
#include "OrderExport.h"
#include "PaymentOrderRecord.h"
#include "TDMform.h"
#include "TestRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

using kv::dbf::Table;

using kvbench::seconds;

namespace {

// A root with two own organisations, twenty payees, their banks and
// `orders` orders of organisation 1 over one year.
QString makeRoot(const QTemporaryDir &dir, const QString &name, int orders)
{
    const QString root = dir.path() + QLatin1Char('/') + name;
    kvtest::makeRoot(root, QStringLiteral("1234"));
    // TXT is made here because the export below writes its file there.
    QDir().mkpath(root + QStringLiteral("/TXT"));
    Table banks;
    banks.open(root + QStringLiteral("/DBF/SPR_BANK.dbf"));
    banks.openIndex();
    banks.append();
    banks.setInteger(QStringLiteral("COD"), 1);
    banks.setText(QStringLiteral("NAME"), QStringLiteral("ПАО СБЕРБАНК"));
    banks.setText(QStringLiteral("BIK"), QStringLiteral("044525225"));
    banks.setText(QStringLiteral("KS"), QStringLiteral("30101810400000000225"));
    banks.post();
    Table orgs;
    orgs.open(root + QStringLiteral("/DBF/SPR_ORG.dbf"));
    orgs.openIndex();
    // Codes 1 to 21 share one INN, KPP, account and bank 1; code 1 pays and codes 2 to 21 receive.
    for (int code = 1; code <= 21; ++code) {
        orgs.append();
        orgs.setInteger(QStringLiteral("COD"), code);
        orgs.setText(QStringLiteral("NAME"), QStringLiteral("ООО \"Организация %1\"").arg(code));
        orgs.setText(QStringLiteral("INN"), QStringLiteral("7707083893"));
        orgs.setText(QStringLiteral("KPP"), QStringLiteral("770701001"));
        orgs.setText(QStringLiteral("RS1"), QStringLiteral("40702810938000012345"));
        orgs.setInteger(QStringLiteral("BANK1"), 1);
        orgs.post();
    }
    Table pp;
    pp.open(root + QStringLiteral("/DBF/PP.dbf"));
    pp.openIndex();
    pp.beginBatch();
    // With orders = 0, as timeBik passes, the loop never runs, so the division by orders inside it
    // is never reached.
    for (int n = 1; n <= orders; ++n) {
        kv::storage::PaymentOrder o;
        o.num = n;
        // Dates spread over the year: with 100000 orders, order 50000 gets 50000 * 365 / 100000 =
        // 182 days after 2025-01-01, and the last one lands on 2026-01-01.
        o.dat = QDate(2025, 1, 1).addDays(n * 365 / orders);
        // Sums cycle with period 997, from 1000.25 up to 1996.25.
        o.sum = 1000 + n % 997 + 0.25;
        o.orgPlat = 1;
        o.bankPlat = 1;
        o.rsPlat = QStringLiteral("40702810938000012345");
        // Payees cycle through codes 2 to 21, and namePol repeats the name written for that code
        // above.
        o.orgPol = 2 + n % 20;
        o.bankPol = 1;
        o.rsPol = QStringLiteral("40702810938000012345");
        o.namePol = QStringLiteral("ООО \"Организация %1\"").arg(o.orgPol);
        o.vidPl = QStringLiteral("Электронно");
        o.vop = QStringLiteral("01");
        o.ocher = QStringLiteral("5");
        o.purpose = QStringLiteral("Оплата по счету № %1 за товары\nВ т.ч. НДС (20%) = 166.67").arg(n);
        kv::storage::PaymentOrderRecord::store(pp, o, 0);
    }
    pp.endBatch();
    return root;
}

// A full ED807 directory of `count` banks, the first tenth of them already
// in the table built by makeRoot (one), the rest new.
QByteArray directory(int count)
{
    QByteArray xml
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ED807 xmlns=\"urn:cbr-ru:ed:v2.0\" EDDate=\"2025-03-10\" "
          "InfoTypeCode=\"FIRR\">\n";
    for (int i = 0; i < count; ++i) {
        // The BIK is 04 followed by i in seven digits, so i = 5 gives 040000005; the account
        // appends i padded to twelve digits.
        const QString bik = QStringLiteral("04%1").arg(i, 7, 10, QLatin1Char('0'));
        xml += QStringLiteral(
            "<BICDirectoryEntry BIC=\"%1\"><ParticipantInfo NameP=\"БАНК № %2\" Ind=\"101000\" Tnp=\"г\" "
            "Nnp=\"Москва\" Adr=\"ул. Банковская, %2\"/><Accounts Account=\"30101810%3\" "
            "RegulationAccountType=\"CRSA\" AccountStatus=\"ACAC\"/></BICDirectoryEntry>\n")
                   .arg(bik)
                   .arg(i)
                   .arg(i, 12, 10, QLatin1Char('0'))
                   .toUtf8();
    }
    return xml + "</ED807>\n";
}

struct ExportTimes {
    double scan = 0, exported = 0;
    size_t bytes = 0; // the file written
};

ExportTimes timeExport(const QTemporaryDir &dir, int orders)
{
    const QString root = makeRoot(dir, QStringLiteral("export%1").arg(orders), orders);
    kv::storage::TDMform dm(root);
    dm.OpenAll();
    ExportTimes t;
    size_t seen = 0;
    // The bare walk counts the orders with a number above 0; fast read and the range are cleared
    // at its end, so the table returns to its unbounded state.
    t.scan = seconds([&] {
        Table pp;
        dm.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("PP"), QStringLiteral("pp2"), pp);
        pp.setRange(QStringLiteral("    1"), QStringLiteral("    199999999"));
        pp.setFastRead(true);
        const kv::storage::PaymentOrderRecord::Fields fields(pp);
        for (bool more = pp.first(); more; more = pp.next())
            seen += size_t(kv::storage::PaymentOrderRecord::read(pp, fields).num > 0);
        pp.setFastRead(false);
        pp.clearRange();
    });
    // The alias lets the lambda store the file size in the result it returns.
    size_t &bytes = t.bytes;
    t.exported = seconds([&] {
        using kv::bank::OrderExport;
        const QString out = root + QStringLiteral("/TXT/out.txt");
        // Exports organisation 1 over 2025 and 2026, which covers every date makeRoot writes.
        OrderExport::write(dm, OrderExport::interval(dm, {1, {}, QDate(2025, 1, 1), QDate(2026, 12, 31)}), QDate(),
            QDate(), QDateTime::currentDateTime(), out);
        // The size is read after write returns, so it is that of the finished file.
        bytes = size_t(QFileInfo(out).size());
    });
    // A count other than the orders written, or an empty file, is reported on stderr; the figures
    // are still returned.
    if (seen != size_t(orders) || bytes == 0)
        std::fprintf(stderr, "export of %d orders saw %zu\n", orders, seen);
    return t;
}

double timeBik(const QTemporaryDir &dir, int banks)
{
    const QString root = makeRoot(dir, QStringLiteral("bik%1").arg(banks), 0);
    kv::storage::TDMform dm(root);
    dm.OpenAll();
    const QByteArray xml = directory(banks);
    return seconds([&] {
        const auto plan = kv::bank::BikImport::plan(dm, kv::bank::BikDirectory::read(xml));
        kv::bank::BikImport::apply(dm, plan);
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int orders = 100000, banks = 10000;
    // Flags are read in pairs from the first argument on; atoi gives 0 for a value that is not a
    // number.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--orders"))
            orders = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--banks"))
            banks = std::atoi(argv[i + 1]);
    }
    QTemporaryDir dir;
    // Each size builds its own root, named after its count, so the roots sit side by side in dir.
    const ExportTimes tenth = timeExport(dir, orders / 10);
    const ExportTimes full = timeExport(dir, orders);
    std::printf(
        "export_%d ours=%.3f scan=%.3f ratio=%.2f\n", orders, full.exported, full.scan, full.exported / full.scan);
    std::printf("export_growth ours=%.3f tenth=%.3f ratio=%.2f\n", full.exported, tenth.exported,
        full.exported / tenth.exported);
    // max keeps the divisor at least 1, so --orders 0 does not divide by zero.
    std::printf("export_file bytes=%zu per_order=%.0f\n", full.bytes, double(full.bytes) / std::max(orders, 1));
    const double bikTenth = timeBik(dir, banks / 10);
    const double bikFull = timeBik(dir, banks);
    // As with the export, a ratio near 10 means the import grows linearly with the banks.
    std::printf("bik_%d ours=%.3f tenth=%.3f ratio=%.2f\n", banks, bikFull, bikTenth, bikFull / bikTenth);
    return 0;
}
