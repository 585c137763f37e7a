#include "StatementImport.h"

#include "ExchangeError.h"
#include "OrderDocument.h"
#include "OrderService.h"
#include "TDMform.h"

#include <QHash>
#include <QSet>
#include <cmath>

namespace kv::bank {

namespace {

QString first(const ExchangeSection &s, const char *a, const char *b)
{
    const QString v = s.value(QString::fromUtf8(a));
    return v.isEmpty() ? s.value(QString::fromUtf8(b)) : v;
}

QString payerAccount(const ExchangeSection &s)
{
    return first(s, "ПлательщикСчет", "ПлательщикРасчСчет");
}

QString payeeAccount(const ExchangeSection &s)
{
    return first(s, "ПолучательСчет", "ПолучательРасчСчет");
}

// The key an order and a statement entry meet on.
QString matchKey(qint64 number, const QDate &date, qint64 kopecks, const QString &from, const QString &to)
{
    return QStringLiteral("%1|%2|%3|%4|%5").arg(number).arg(date.toJulianDay()).arg(kopecks).arg(from, to);
}

} // namespace

StatementImport::Plan StatementImport::plan(kv::storage::TDMform &dm, int org, const ExchangeFile &statement)
{
    Plan plan;
    for (const auto &[key, value] : statement.header.values)
        if (key == QStringLiteral("РасчСчет") && !plan.accounts.contains(value))
            plan.accounts << value;
    for (const ExchangeSection &account : statement.accounts) {
        const QString value = account.value(QStringLiteral("РасчСчет"));
        if (!value.isEmpty() && !plan.accounts.contains(value))
            plan.accounts << value;
    }

    // Outgoing entries by their key; the dates bound the walk over PP.
    QHash<QString, std::vector<const ExchangeSection *>> outgoing;
    QDate low, high;
    for (const ExchangeSection &doc : statement.documents) {
        ++plan.entries;
        const QString number = doc.value(QStringLiteral("Номер"));
        const QDate date = OrderDocument::parseDate(doc.value(QStringLiteral("Дата")));
        const qint64 kopecks = OrderDocument::parseKopecks(doc.value(QStringLiteral("Сумма")));
        if (!date.isValid())
            throw ExchangeError(QStringLiteral("Выписка, строка %1: неверная дата документа «%2»")
                                    .arg(doc.line)
                                    .arg(doc.value(QStringLiteral("Дата"))));
        if (kopecks < 0)
            throw ExchangeError(QStringLiteral("Выписка, строка %1: неверная сумма документа «%2»")
                                    .arg(doc.line)
                                    .arg(doc.value(QStringLiteral("Сумма"))));
        const QString from = payerAccount(doc);
        const QString to = payeeAccount(doc);
        const bool ours
            = plan.accounts.contains(from) || (plan.accounts.isEmpty() && doc.has(QStringLiteral("ДатаСписано")));
        const bool toUs
            = plan.accounts.contains(to) || (plan.accounts.isEmpty() && doc.has(QStringLiteral("ДатаПоступило")));
        if (toUs && !ours) {
            Incoming in;
            in.number = number;
            in.date = date;
            in.kopecks = kopecks;
            in.payer = first(doc, "Плательщик1", "Плательщик");
            in.payerInn = doc.value(QStringLiteral("ПлательщикИНН"));
            in.payerAccount = from;
            in.purpose = doc.value(QStringLiteral("НазначениеПлатежа"));
            in.received = OrderDocument::parseDate(doc.value(QStringLiteral("ДатаПоступило")));
            plan.incoming.push_back(in);
            continue;
        }
        if (!ours)
            continue;
        bool numeric = false;
        const qint64 n = number.toLongLong(&numeric);
        if (!numeric) {
            plan.unmatched.push_back(doc);
            continue;
        }
        outgoing[matchKey(n, date, kopecks, from, to)].push_back(&doc);
        if (!low.isValid() || date < low)
            low = date;
        if (!high.isValid() || date > high)
            high = date;
    }
    if (outgoing.isEmpty())
        return plan;

    QSet<QString> found;
    dm.orders().forEach(org, low, high, [&](const kv::storage::PaymentOrder &o, uint32_t recNo) {
        const qint64 kopecks = std::llround(o.sum * 100);
        const QString key = matchKey(o.num, o.dat, kopecks, o.rsPlat, o.rsPol);
        const auto it = outgoing.constFind(key);
        if (it == outgoing.constEnd())
            return true;
        const ExchangeSection &doc = *it->front();
        Match m;
        m.recNo = recNo;
        m.number = o.num;
        m.date = o.dat;
        m.kopecks = kopecks;
        m.executed = OrderDocument::parseDate(doc.value(QStringLiteral("ДатаСписано")));
        if (!m.executed.isValid())
            m.executed = m.date;
        m.alreadyMarked = o.executed == m.executed;
        plan.matches.push_back(m);
        found.insert(key);
        return true;
    });
    for (auto it = outgoing.constBegin(); it != outgoing.constEnd(); ++it)
        if (!found.contains(it.key()))
            for (const ExchangeSection *doc : it.value())
                plan.unmatched.push_back(*doc);
    return plan;
}

int StatementImport::apply(kv::storage::TDMform &dm, const Plan &plan)
{
    kv::storage::OrderService &orders = dm.orders();
    if (!orders.hasExecutionDate())
        throw ExchangeError(
            QStringLiteral("В таблице PP нет поля DAT_EXEC: запустите программу, чтобы обновить структуру таблиц"));
    int changed = 0;
    for (const Match &m : plan.matches)
        if (!m.alreadyMarked && orders.markExecuted(m.recNo, m.executed))
            ++changed;
    return changed;
}

QString StatementImport::nothingMatched(const Plan &plan)
{
    if (!plan.matches.empty())
        return QString();
    if (plan.entries == 0)
        return QStringLiteral("В выписке нет ни одного документа");
    return QStringLiteral("В выписке не найдено ни одного платежного поручения этой организации (документов в выписке: "
                          "%1, поступлений: %2)")
        .arg(plan.entries)
        .arg(plan.incoming.size());
}

} // namespace kv::bank
