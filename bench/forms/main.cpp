// The delivered blanks of payment orders ("Бланки платежных поручений за
// период", two on a sheet) through the report window's document walk, at a
// tenth of the orders and at all of them: the finished document, then the
// same document to PDF; seconds, milliseconds an order and the growth
// between the two sizes (10 for a linear cost).
//   bench_forms [--orders N]   (default 1 000)
#include "BenchClock.h"
#include "DocumentPrint.h"
#include "PdfExport.h"
#include "ReportDefinitions.h"
#include "ReportRun.h"
#include "TDMform.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

using kv::dbf::Table;

using kvbench::seconds;

namespace {

// The delivered root with `orders` orders of the own organisation, half of
// them tax payments to the treasury, half to suppliers.
bool makeRoot(const QString &root, int orders)
{
    QProcess mk;
    // KV_BIN_DIR and KV_DATA_DIR are macros expanding to string literals, joined here to the tool
    // path and the delivered data folder.
    mk.start(QStringLiteral(KV_BIN_DIR "/kvdbf"),
        {QStringLiteral("mkroot"), root, QStringLiteral("--data"), QStringLiteral(KV_DATA_DIR)});
    // Waits up to 120 seconds; a timeout or a non-zero exit returns false, and measure then fails.
    if (!mk.waitForFinished(120000) || mk.exitCode() != 0) {
        std::fprintf(stderr, "kvdbf mkroot failed: %s\n", mk.readAllStandardError().constData());
        return false;
    }
    Table pp;
    pp.open(root + QStringLiteral("/DBF/PP.dbf"), Table::Mode::Exclusive);
    pp.openIndex();
    pp.beginBatch();
    for (int i = 0; i < orders; ++i) {
        // Even rows are tax payments to organisation 2 through bank 3; odd rows pay organisation 4
        // through bank 1.
        const bool tax = i % 2 == 0;
        pp.append();
        pp.setInteger(QStringLiteral("NUM"), i + 1);
        // Since i stays below orders every date falls in 2026: with 1000 orders the last, i = 999,
        // is 999 * 365 / 1000 = 364 days after 2026-01-01.
        pp.setDate(QStringLiteral("DAT"), QDate(2026, 1, 1).addDays(i * 365 / orders));
        pp.setNumber(QStringLiteral("SUM"), 1000.0 + i * 17.35);
        pp.setInteger(QStringLiteral("ORG_PLAT"), 1);
        pp.setInteger(QStringLiteral("BANK_PLAT"), 1);
        pp.setText(QStringLiteral("RS_PLAT"), QStringLiteral("40702810938000012345"));
        pp.setInteger(QStringLiteral("ORG_POL"), tax ? 2 : 4);
        pp.setInteger(QStringLiteral("BANK_POL"), tax ? 3 : 1);
        pp.setText(QStringLiteral("NAME_POL"),
            tax ? QStringLiteral("Казначейство России (ФНС России)") : QStringLiteral("ООО Поставщик"));
        pp.setText(QStringLiteral("RS_POL"),
            tax ? QStringLiteral("03100643000000018500") : QStringLiteral("40702810100000000001"));
        pp.setText(QStringLiteral("WHAT"),
            tax ? QStringLiteral("Единый налоговый платеж") : QStringLiteral("Оплата по счету № %1").arg(i));
        pp.setText(QStringLiteral("VID_PL"), QStringLiteral("Электронно"));
        pp.setText(QStringLiteral("OCHER"), QStringLiteral("5"));
        pp.setText(QStringLiteral("VOP"), QStringLiteral("01"));
        // Only tax rows get STATUS and P4 to P6.
        if (tax) {
            pp.setText(QStringLiteral("STATUS"), QStringLiteral("01"));
            pp.setText(QStringLiteral("P4"), QStringLiteral("18201061201010000510"));
            pp.setText(QStringLiteral("P5"), QStringLiteral("45380000"));
            pp.setText(QStringLiteral("P6"), QStringLiteral("0"));
        }
        pp.post();
    }
    pp.endBatch();
    return true;
}

struct Figures {
    double document = 0, pdf = 0;
    qint64 copies = 0;
};

bool measure(int orders, Figures &f)
{
    // Each measure has its own temporary root, removed when it returns, so the two sizes never
    // share tables.
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    if (!makeRoot(root, orders))
        return false;
    kv::storage::TDMform dm(root);
    dm.OpenAll();
    dm.IdComp();
    // Definition 16 is looked up by number among the delivered reports; a missing one ends the
    // measure with false.
    const auto def = dm.reports().read(dm.reports().findNumber(16));
    if (!def) {
        std::fprintf(stderr, "no delivered definition 16\n");
        return false;
    }
    kv::reports::ReportRunOptions o;
    o.from = QDate(2026, 1, 1);
    o.to = QDate(2026, 12, 1);
    o.ownOrganisation = 1;
    kv::reports::ReportRunResult result;
    // ReportRun is built and destroyed inside the timed lambda, so its set-up and teardown count
    // in the document figure.
    f.document = seconds([&] {
        kv::reports::ReportRun run(dm, *def);
        result = run.run(o);
    });
    if (result.status != kv::reports::ReportRunResult::Status::Done) {
        std::fprintf(stderr, "run failed: %s\n", result.message.toUtf8().constData());
        return false;
    }
    // copies holds the number of selected records, printed at the end beside the order count.
    f.copies = result.selected;
    QString error;
    // The PDF is written from the document the run left in result, with the page taken from the
    // definition's look.
    f.pdf = seconds([&] {
        kv::reports::PdfExport::write(*result.document, kv::reports::DocumentPrint::pageOf(def->look),
            dir.filePath(QStringLiteral("blanks.pdf")), &error);
    });
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int orders = 1000;
    // The loop's ++i and the flag's ++i together step over the value that follows the flag.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--orders") == 0)
            orders = std::atoi(argv[++i]);
    Figures small, large;
    // The tenth runs first; a failure of either size returns 1 before any figure is printed.
    if (!measure(orders / 10, small) || !measure(orders, large))
        return 1;
    const auto line = [](const char *what, int n, double t, double t10) {
        // per_order_ms divides by n: 5.0 s for 1000 orders prints 5.00.
        std::printf("%s_%d ours=%.3f per_order_ms=%.2f", what, n, t, t * 1000.0 / n);
        if (t10 > 0)
            std::printf(" growth=%.1f ratio=%.2f", t / t10, t / t10 / 10.0);
        std::printf("\n");
    };
    // The tenth's rows pass 0 as the smaller time, so they print no growth.
    line("forms_document", orders / 10, small.document, 0);
    line("forms_document", orders, large.document, small.document);
    line("forms_pdf", orders / 10, small.pdf, 0);
    line("forms_pdf", orders, large.pdf, small.pdf);
    // The total adds both steps at each size before taking the growth.
    line("forms_total", orders, large.document + large.pdf, small.document + small.pdf);
    std::printf("forms_copies %lld of %d orders\n", static_cast<long long>(large.copies), orders);
    return 0;
}
