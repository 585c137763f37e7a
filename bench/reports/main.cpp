// The register of payment orders against the number of orders, as the
// user meets it: "Выполнить" in the report window until the document window
// has painted the first page (walk, work table, sort, the first sheet of
// the output pass, hand-over, first layout), and until the whole register
// is in that window and its file is written as well; beside the same
// selection as a bare filtered scan of the engine,
// at 10 000 and 100 000 orders of one organisation (in a table ten times
// larger), with the growth between the two sizes and the peak memory.
//   bench_reports [--orders N]   (orders of the organisation; default 100 000)
#include "BenchClock.h"
#include "ReportDefinitions.h"
#include "ReportRun.h"
#include "RootConfig.h"
#include "TDMform.h"
#include "TFormReport.h"
#include "TPrintForm.h"
#include "TestRoot.h"
#include "WorkstationSession.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

using kv::dbf::Table;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kOrganisations = 10;

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Notes when a widget has painted for the first time: the paint is let
// through inside the filter, and the time is taken after it.
class FirstPaint : public QObject {
public:
    std::optional<Clock::time_point> at;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || at)
            return false;
        watched->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);
        at = Clock::now();
        return true;
    }
};

// Peak resident memory of the process in megabytes.
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

QString field(const QString &attrs, const QString &formula)
{
    return attrs + QStringLiteral("\r\n<Formula>\r\n") + formula + QStringLiteral("\r\n<\\Formula>\r\n\r\n");
}

// orders of organisation 1 among ten times as many, all in 2026.
void fillRoot(const QString &root, uint32_t perOrg)
{
    kvtest::makeRoot(root, QString::fromLatin1(kv::storage::RootConfig::kDefaultUsersTablePassword));
    for (const char *d : {"WORK", "TXT"})
        QDir(root).mkpath(QLatin1String(d));
    Table org;
    org.open(root + QStringLiteral("/DBF/SPR_ORG.dbf"), Table::Mode::Exclusive);
    org.openIndex();
    for (int i = 1; i <= kOrganisations; ++i) {
        org.append();
        org.setInteger(QStringLiteral("COD"), i);
        org.setText(QStringLiteral("NAME"), QStringLiteral("ФИРМА %1").arg(i));
        org.post();
    }
    Table pp;
    pp.open(root + QStringLiteral("/DBF/PP.dbf"), Table::Mode::Exclusive);
    pp.openIndex();
    pp.beginBatch();
    const uint32_t total = perOrg * kOrganisations;
    for (uint32_t i = 0; i < total; ++i) {
        pp.append();
        pp.setInteger(QStringLiteral("NUM"), i / kOrganisations + 1);
        pp.setInteger(QStringLiteral("ORG_PLAT"), i % kOrganisations + 1);
        pp.setDate(QStringLiteral("DAT"), QDate(2026, 1, 1).addDays(int(uint64_t(i) * 365 / total)));
        pp.setNumber(QStringLiteral("SUM"), double(i % 100000) + 0.5);
        pp.setText(
            QStringLiteral("NAME_POL"), QStringLiteral("ПОЛУЧАТЕЛЬ %1").arg(i * 7919u % 997u, 4, 10, QLatin1Char('0')));
        pp.setText(QStringLiteral("WHAT"), QStringLiteral("Оплата по счету № %1, НДС не облагается").arg(i));
        pp.post();
    }
    pp.endBatch();
    Table massot;
    massot.open(root + QStringLiteral("/DBF/MASSOT.dbf"), Table::Mode::Exclusive);
    massot.openIndex();
    massot.append();
    massot.setText(QStringLiteral("ID"), QStringLiteral("OT"));
    massot.setText(QStringLiteral("ID_OT"), QStringLiteral("SP"));
    massot.setText(QStringLiteral("FILE"), QStringLiteral("PP"));
    massot.setInteger(QStringLiteral("NO_OT"), 1);
    massot.setInteger(QStringLiteral("TYPEDAT"), 1);
    massot.setInteger(QStringLiteral("STRLIST"), 50);
    massot.setText(QStringLiteral("NAMEOT"), QStringLiteral("Реестр платежных поручений"));
    massot.setText(QStringLiteral("REC"),
        field(QStringLiteral("Name=\"Дата\", Type=\"D\", Len=\"10\", Sort=1;"), QStringLiteral("ПП->DAT"))
            + field(QStringLiteral("Name=\"Номер\", Type=\"N\", Len=\"7\", Sort=1;"), QStringLiteral("ПП->NUM"))
            + field(QStringLiteral("Name=\"Получатель\", Type=\"C\", Len=\"30\", Sort=1, KeyItog=1;"),
                QStringLiteral("ПП->NAME_POL"))
            + field(QStringLiteral(
                        "Name=\"Сумма\", Type=\"N\", Len=\"15\", Dec=\"2\", Format=1, Sum=1, SumPage=1, SumReport=1;"),
                QStringLiteral("ПП->SUM"))
            + field(QStringLiteral("Name=\"Назначение\", Type=\"C\", Len=\"40\";"), QStringLiteral("ПП->WHAT")));
    massot.setInteger(QStringLiteral("SORT"), 2); // by payee: group totals on every change
    massot.post();
}

struct Figures {
    double firstPage = 0, saved = 0, scan = 0;
    qint64 scanned = 0;
    qint64 workMemoBytes = 0; // the memo files the run's work tables left in WORK
};

qint64 workMemoBytes(const QString &root)
{
    qint64 total = 0;
    const QDir work(root + QStringLiteral("/WORK"));
    for (const QFileInfo &fi : work.entryInfoList({QStringLiteral("*.fpt"), QStringLiteral("*.FPT")}, QDir::Files))
        total += fi.size();
    return total;
}

Figures measure(const QString &root)
{
    Figures f;
    kv::storage::TDMform dm(root);
    dm.OpenAll();
    kv::lang::WorkstationSession session(&dm);
    session.setOwnOrganisation(1);
    const QDate from(2026, 1, 1), to(2026, 12, 31);
    {
        FirstPaint painted;
        kv::reports::ReportWindowCallbacks callbacks;
        callbacks.registerTab = [](QWidget *) {};
        callbacks.showError = [](const QString &m) { std::fprintf(stderr, "%s\n", qPrintable(m)); };
        callbacks.showWarning = callbacks.showError;
        callbacks.printForm.registerTab = [&](QWidget *w) {
            if (auto *form = qobject_cast<kv::reports::TPrintForm *>(w)) {
                form->resize(1000, 700);
                form->editor()->viewport()->installEventFilter(&painted);
            }
        };
        auto *window = new kv::reports::TFormReport(session, callbacks);
        window->Execute(1);
        window->findChild<QDateEdit *>(QStringLiteral("DateEdit1"))->setDate(from);
        window->findChild<QDateEdit *>(QStringLiteral("DateEdit2"))->setDate(to);
        QCoreApplication::processEvents();
        const auto start = Clock::now();
        window->run();
        const auto end = Clock::now();
        // A window shown without painting paints on the next events.
        for (int i = 0; i < 100 && !painted.at && window->resultWindow(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!painted.at || !window->resultWindow())
            std::fprintf(stderr, "the document window did not paint\n");
        // The window ends with the whole register: its report totals stand
        // at the end of the last sheet.
        if (window->resultWindow()) {
            QTextDocument *doc = window->resultWindow()->document();
            if (doc->find(QStringLiteral("Итого по ведомости"), doc->characterCount() - 1, QTextDocument::FindBackward)
                    .isNull())
                std::fprintf(stderr, "the document window does not hold the whole register\n");
        }
        f.firstPage = secondsBetween(start, painted.at.value_or(end));
        f.saved = secondsBetween(start, end);
        delete window->resultWindow();
        delete window;
    }
    // The same selection by hand: range on the organisation, the date test.
    Table pp;
    pp.open(root + QStringLiteral("/DBF/PP.dbf"));
    pp.openIndex();
    pp.setOrder(QStringLiteral("pp1"));
    f.scan = kvbench::seconds([&] {
        pp.setRange(QStringLiteral("    1"), QStringLiteral("    1"));
        pp.setFastRead(true);
        double sum = 0;
        for (bool ok = pp.first(); ok; ok = pp.next()) {
            const QDate d = pp.date(QStringLiteral("DAT"));
            if (d < from || d > to)
                continue;
            ++f.scanned;
            sum += pp.number(QStringLiteral("SUM"));
        }
        pp.setFastRead(false);
        if (sum < 0)
            std::puts("");
    });
    return f;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    uint32_t orders = 100000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--orders") == 0)
            orders = uint32_t(std::atoi(argv[++i]));
    Figures small, large;
    {
        QTemporaryDir dir;
        fillRoot(dir.path(), orders / 10);
        small = measure(dir.path());
        small.workMemoBytes = workMemoBytes(dir.path());
    }
    const double afterSmall = peakMegabytes();
    {
        QTemporaryDir dir;
        fillRoot(dir.path(), orders);
        large = measure(dir.path());
        large.workMemoBytes = workMemoBytes(dir.path());
    }
    const double afterLarge = peakMegabytes();
    for (const auto &[count, f] : {std::pair {orders / 10, small}, std::pair {orders, large}})
        std::printf("register_%u_orders first_page=%.3f saved=%.3f scan=%.3f ratio=%.1f rows=%lld\n", count,
            f.firstPage, f.saved, f.scan, f.firstPage / f.scan, static_cast<long long>(f.scanned));
    std::printf("register_growth_x10 first_page=%.2f saved=%.2f scan=%.2f (goal: at most 12)\n",
        large.firstPage / small.firstPage, large.saved / small.saved, large.scan / small.scan);
    std::printf("register_first_page_goal %u_orders=%.3f (goal: at most 5 s)\n", orders, large.firstPage);
    std::printf("register_peak_memory_mb small=%.0f large=%.0f\n", afterSmall, afterLarge);
    std::printf("register_work_memo_kb small=%lld large=%lld\n", static_cast<long long>(small.workMemoBytes / 1024),
        static_cast<long long>(large.workMemoBytes / 1024));
    return 0;
}
