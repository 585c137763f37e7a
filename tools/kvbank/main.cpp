// kvbank: the exchange with the bank without windows.
//   kvbank export --root DIR --org CODE (--numbers N,... | --from DATE --to DATE) OUT
//   kvbank statement --root DIR --org CODE [--dry-run] FILE
//   kvbank bik --root DIR [--dry-run] FILE
// Dates are dd.mm.yyyy. Exit status: 0 done, 1 refused (a message on
// standard error, nothing changed), 2 wrong arguments, 3 a statement that
// matches no order.
#include "BikImport.h"
#include "DataModuleListener.h"
#include "DbfError.h"
#include "ExchangeError.h"
#include "ExchangeText.h"
#include "OrderCheck.h"
#include "OrderDocument.h"
#include "OrderExport.h"
#include "OrderParty.h"
#include "StartupCheck.h"
#include "StatementImport.h"
#include "StorageErrors.h"
#include "TDMform.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <iostream>
#include <memory>

using namespace kv::bank;
using kv::docs::CheckNote;
using kv::docs::OrderCheck;
using kv::docs::OrderParty;

namespace {

// The parsed command line. out holds the single positional argument: the file written by export,
// or the file read by statement and bik. An org of 0 and invalid dates mean "not given".
struct Args {
    QString command, root, out;
    int org = 0;
    QList<qint64> numbers;
    QDate from, to;
    bool dryRun = false;
};

// Results go to standard output, while warn sends refusals and warnings to standard error.
void say(const QString &text)
{
    std::cout << text.toStdString() << '\n';
}

void warn(const QString &text)
{
    std::cerr << text.toStdString() << '\n';
}

// What the table checks have to say goes to standard error.
class StderrListener : public kv::storage::DataModuleListener {
public:
    void showMessage(const QString &text) override { warn(text); }
    // A caption and its text are joined with one space onto a single stderr line.
    void showCaptionedMessage(const QString &caption, const QString &text) override
    {
        warn(caption + QStringLiteral(" ") + text);
    }
    void showWarning(const QString &text) override { warn(text); }
};

// Status 2 is the wrong-arguments status.
int usage()
{
    std::cerr << "usage: kvbank export --root DIR --org CODE (--numbers N,... | --from DATE --to DATE) OUT\n"
                 "       kvbank statement --root DIR --org CODE [--dry-run] FILE\n"
                 "       kvbank bik --root DIR [--dry-run] FILE\n";
    return 2;
}

// a[0] is the program and a[1] the command, which is not checked here. Options may come in any
// order. A known option without a value, an unknown option or a second positional argument makes
// parsing fail. Success needs both --root and the positional file.
bool parse(const QStringList &a, Args &args)
{
    if (a.size() < 2)
        return false;
    args.command = a[1];
    for (int i = 2; i < a.size(); ++i) {
        const QString &k = a[i];
        const bool hasValue = i + 1 < a.size();
        if (k == QLatin1String("--root") && hasValue) {
            args.root = a[++i];
        } else if (k == QLatin1String("--org") && hasValue) {
            bool ok = false;
            // --org must parse as a positive integer, so "0" or "x" fail.
            args.org = a[++i].toInt(&ok);
            if (!ok || args.org <= 0)
                return false;
        } else if (k == QLatin1String("--numbers") && hasValue) {
            // Empty pieces are skipped, so "12,,15" gives 12 and 15, but any non-integer piece
            // fails the whole parse.
            for (const QString &n : a[++i].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool ok = false;
                args.numbers << n.trimmed().toLongLong(&ok);
                if (!ok)
                    return false;
            }
        } else if ((k == QLatin1String("--from") || k == QLatin1String("--to")) && hasValue) {
            const QDate d = OrderDocument::parseDate(a[++i]);
            if (!d.isValid())
                return false;
            (k == QLatin1String("--from") ? args.from : args.to) = d;
        } else if (k == QLatin1String("--dry-run")) {
            args.dryRun = true;
        } else if (!k.startsWith(QLatin1String("--")) && args.out.isEmpty()) {
            args.out = k;
        } else {
            return false;
        }
    }
    return !args.root.isEmpty() && !args.out.isEmpty();
}

// A file that cannot be opened throws ExchangeError, which main turns into status 1.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ExchangeError(QStringLiteral("Не могу открыть файл %1: %2").arg(path, f.errorString()));
    return f.readAll();
}

// Splits kopecks into whole units and a two-digit remainder, so 12345 gives "123.45" and 5 gives
// "0.05".
QString money(qint64 kopecks)
{
    return QStringLiteral("%1.%2").arg(kopecks / 100).arg(kopecks % 100, 2, 10, QLatin1Char('0'));
}

// Needs an organisation and either a list of numbers or both dates, otherwise status 2. The order
// source is called three times: to check for rejections, to print warnings, then to write.
int exportOrders(kv::storage::TDMform &dm, const Args &args)
{
    if (args.org <= 0 || (args.numbers.isEmpty() && !(args.from.isValid() && args.to.isValid())))
        return usage();
    // Walks over the orders, the checks and then the file, so that a long
    // export never holds them all.
    const OrderExport::OrderSource orders
        = OrderExport::interval(dm, OrderExport::Selection {args.org, args.numbers, args.from, args.to});
    // An order a bank would reject outright stops the export before a file
    // is written.
    bool rejected = false;
    // Every rejection of every order is printed before deciding, so one run reports them all
    // rather than the first.
    orders([&](const kv::storage::PaymentOrder &o) {
        for (const CheckNote &note : OrderCheck::rejections(o)) {
            warn(QStringLiteral("Банк не примет поручение № %1 от %2: %3")
                     .arg(o.num)
                     .arg(OrderDocument::dateText(o.dat), note.text));
            rejected = true;
        }
    });
    // Status 1 with no file written.
    if (rejected) {
        warn(QStringLiteral("Выгрузка не выполнена"));
        return 1;
    }
    // Warnings from the full check with payer and payee are printed but do not stop the export.
    orders([&](const kv::storage::PaymentOrder &o) {
        const OrderParty payer = OrderParty::read(dm, o.orgPlat, o.bankPlat, o.rsPlat);
        const OrderParty payee = OrderParty::read(dm, o.orgPol, o.bankPol, o.rsPol);
        for (const CheckNote &note : OrderCheck::check(o, payer, payee))
            warn(QStringLiteral("Предупреждение: поручение № %1 от %2: %3")
                     .arg(o.num)
                     .arg(OrderDocument::dateText(o.dat), note.text));
    });
    const size_t written = OrderExport::write(dm, orders, args.from, args.to, QDateTime::currentDateTime(), args.out);
    // An empty selection counts as a refusal, status 1.
    if (written == 0) {
        warn(QStringLiteral("Нет платежных поручений для выгрузки"));
        return 1;
    }
    say(QStringLiteral("Выгружено платежных поручений: %1 в %2").arg(written).arg(args.out));
    return 0;
}

// Prints the plan's matches, incoming payments and unmatched documents. A non-empty nothingMatched
// message gives status 3 with nothing marked. With --dry-run the plan is only printed.
int importStatement(kv::storage::TDMform &dm, const Args &args)
{
    if (args.org <= 0)
        return usage();
    const ExchangeFile statement = ExchangeText::read(readFile(args.out));
    const StatementImport::Plan plan = StatementImport::plan(dm, args.org, statement);
    for (const auto &m : plan.matches)
        say(QStringLiteral("Исполнено: № %1 от %2 на %3%4")
                .arg(m.number)
                .arg(OrderDocument::dateText(m.date), money(m.kopecks),
                    m.alreadyMarked ? QStringLiteral(" (уже отмечено)") : QString()));
    for (const auto &in : plan.incoming)
        say(QStringLiteral("Поступление: № %1 от %2 на %3 от %4 (ИНН %5): %6")
                .arg(
                    in.number, OrderDocument::dateText(in.date), money(in.kopecks), in.payer, in.payerInn, in.purpose));
    for (const auto &doc : plan.unmatched)
        say(QStringLiteral("Не найдено: № %1 от %2 на %3")
                .arg(doc.value(QStringLiteral("Номер")), doc.value(QStringLiteral("Дата")),
                    doc.value(QStringLiteral("Сумма"))));
    const QString none = StatementImport::nothingMatched(plan);
    if (!none.isEmpty()) {
        warn(none);
        return 3;
    }
    if (!args.dryRun)
        say(QStringLiteral("Отмечено исполненными: %1").arg(StatementImport::apply(dm, plan)));
    return 0;
}

// The plan's four groups and summary are always printed. Changes are applied only without
// --dry-run and when the plan has something in it. Absent an exception, the status is 0.
int importBik(kv::storage::TDMform &dm, const Args &args)
{
    const BikDirectory directory = BikDirectory::read(readFile(args.out));
    const BikImport::Plan plan = BikImport::plan(dm, directory);
    for (const auto &c : plan.added)
        say(QStringLiteral("Новый: %1 %2").arg(c.entry.bik, c.entry.name));
    for (const auto &c : plan.updated)
        say(QStringLiteral("Изменен: %1 %2 (%3)").arg(c.entry.bik, c.entry.name, c.what.join(QStringLiteral(", "))));
    for (const auto &c : plan.removed)
        say(QStringLiteral("Исключен: %1 %2").arg(c.entry.bik, c.entry.name));
    for (const auto &c : plan.returned)
        say(QStringLiteral("Возвращен: %1 %2").arg(c.entry.bik, c.entry.name));
    say(BikImport::summary(plan));
    if (!args.dryRun && !plan.empty())
        BikImport::apply(dm, plan);
    return 0;
}

} // namespace

// Argument errors return 2 before any data is touched. The start-up check must pass (otherwise
// status 1) before OpenAll, so an unknown command reaches usage only after both have run. The
// three caught error kinds print their message and return 1.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Args args;
    if (!parse(app.arguments(), args))
        return usage();
    try {
        StderrListener listener;
        // listener is declared before dm, so it is destroyed after dm, which keeps a pointer to
        // it.
        kv::storage::TDMform dm(args.root, &listener);
        // The tables are checked and brought up to date as the program does at start.
        if (!kv::storage::StartupCheck(dm).run())
            return 1;
        dm.OpenAll();
        if (args.command == QLatin1String("export"))
            return exportOrders(dm, args);
        if (args.command == QLatin1String("statement"))
            return importStatement(dm, args);
        if (args.command == QLatin1String("bik"))
            return importBik(dm, args);
        return usage();
    } catch (const ExchangeError &e) {
        warn(e.message());
    } catch (const kv::storage::MissingTableError &e) {
        warn(e.message());
    } catch (const kv::dbf::DbfError &e) {
        warn(e.message());
    }
    return 1;
}
