#include "OrderExport.h"

#include "ExchangeError.h"
#include "ExchangeText.h"
#include "HugePageBuffer.h"
#include "OrderDocument.h"
#include "OrderParty.h"
#include "OrderService.h"
#include "TDMform.h"

#include <QSaveFile>
#include <algorithm>
#include <map>
#include <tuple>

namespace kv::bank {

using kv::storage::PaymentOrder;

namespace {

// What the file's header says of the orders: the interval they span when none
// was given, and the payer's accounts in the order met.
void noteHeaderFacts(
    const PaymentOrder &o, const QDate &from, const QDate &to, QDate &first, QDate &last, QStringList &accounts)
{
    if (!from.isValid() && (!first.isValid() || o.dat < first))
        first = o.dat;
    if (!to.isValid() && (!last.isValid() || o.dat > last))
        last = o.dat;
    if (!o.rsPlat.isEmpty() && !accounts.contains(o.rsPlat))
        accounts << o.rsPlat;
}

void sortByDate(std::vector<PaymentOrder> &orders)
{
    const auto before
        = [](const PaymentOrder &a, const PaymentOrder &b) { return std::tie(a.dat, a.num) < std::tie(b.dat, b.num); };
    if (std::is_sorted(orders.begin(), orders.end(), before))
        return; // the usual case: a day's orders come numbered in turn
    std::stable_sort(orders.begin(), orders.end(), before);
}

// Parties read once per organisation, bank and account: an export of many
// orders to few payees reads each card once.
class PartyCache {
public:
    explicit PartyCache(kv::storage::TDMform &dm)
        : dm_(dm)
    {
    }
    const kv::docs::OrderParty &get(int org, int bank, const QString &account)
    {
        const auto key = std::make_tuple(org, bank, account);
        auto it = cache_.find(key);
        if (it == cache_.end())
            it = cache_.emplace(key, kv::docs::OrderParty::read(dm_, org, bank, account)).first;
        return it->second;
    }

private:
    kv::storage::TDMform &dm_;
    std::map<std::tuple<int, int, QString>, kv::docs::OrderParty> cache_;
};

ExchangeSection headerOf(const QDate &first, const QDate &last, const QStringList &accounts, const QDateTime &created)
{
    ExchangeSection h;
    h.add(QStringLiteral("ВерсияФормата"), QStringLiteral("1.03"));
    h.add(QStringLiteral("Кодировка"), QStringLiteral("Windows"));
    h.add(QStringLiteral("Отправитель"), QStringLiteral("Платежные поручения"));
    h.add(QStringLiteral("ДатаСоздания"), OrderDocument::dateText(created.date()));
    h.add(QStringLiteral("ВремяСоздания"), created.time().toString(QStringLiteral("HH:mm:ss")));
    h.add(QStringLiteral("ДатаНачала"), OrderDocument::dateText(first.isValid() ? first : created.date()));
    h.add(QStringLiteral("ДатаКонца"), OrderDocument::dateText(last.isValid() ? last : created.date()));
    for (const QString &account : accounts)
        h.add(QStringLiteral("РасчСчет"), account);
    h.add(QStringLiteral("Документ"), OrderDocument::kKind);
    return h;
}

// The offset of the last line of checked bytes (the end of the file).
qsizetype lastLine(const QByteArray &bytes)
{
    return bytes.lastIndexOf("\r\n", bytes.size() - 3) + 2;
}

// The bytes of the file, checked by reading them back; the text is decoded
// into `scratch`, kept by a caller that checks batch after batch.
QByteArray encodeChecked(const ExchangeFile &file, QString &scratch)
{
    const QByteArray bytes = ExchangeText::write(file);
    // The whole file is read back, each section compared as soon as it is
    // read and then let go: the check costs one pass, not a second copy of
    // the file in memory.
    const auto same = [](const ExchangeSection &a, const ExchangeText::SectionView &b) {
        if (a.kind != b.kind || a.values.size() != b.values.size())
            return false;
        for (size_t i = 0; i < a.values.size(); ++i)
            if (a.values[i].first != b.values[i].first || a.values[i].second != b.values[i].second)
                return false;
        return true;
    };
    bool equal = true;
    size_t documents = 0, accounts = 0;
    ExchangeText::read(
        bytes,
        [&](ExchangeText::Part part, const ExchangeText::SectionView &back) {
            switch (part) {
            case ExchangeText::Part::Header:
                equal = equal && same(file.header, back);
                break;
            case ExchangeText::Part::Account:
                equal = equal && accounts < file.accounts.size() && same(file.accounts[accounts], back);
                ++accounts;
                break;
            case ExchangeText::Part::Document:
                equal = equal && documents < file.documents.size() && same(file.documents[documents], back);
                ++documents;
                break;
            }
        },
        scratch);
    if (!equal || documents != file.documents.size() || accounts != file.accounts.size())
        throw ExchangeError(
            QStringLiteral("Файл для банка не прошел проверку чтением: значения изменились при записи"));
    return bytes;
}

} // namespace

OrderExport::OrderSource OrderExport::interval(kv::storage::TDMform &dm, const Selection &sel)
{
    return [&dm, sel](const OrderSink &sink) {
        std::vector<PaymentOrder> day;
        const auto flush = [&] {
            sortByDate(day);
            for (const PaymentOrder &o : day)
                sink(o);
            day.clear();
        };
        dm.orders().forEach(sel.org, sel.from, sel.to, [&](const PaymentOrder &o, uint32_t) {
            if (!sel.numbers.isEmpty() && !sel.numbers.contains(o.num))
                return true;
            if (!day.empty() && day.front().dat != o.dat)
                flush();
            day.push_back(o);
            return true;
        });
        flush();
    };
}

OrderExport::OrderSource OrderExport::list(const std::vector<PaymentOrder> &orders)
{
    return [&orders](const OrderSink &sink) {
        for (const PaymentOrder &o : orders)
            sink(o);
    };
}

std::vector<PaymentOrder> OrderExport::select(kv::storage::TDMform &dm, const Selection &sel)
{
    std::vector<PaymentOrder> orders;
    interval(dm, sel)([&](const PaymentOrder &o) { orders.push_back(o); });
    return orders;
}

std::vector<PaymentOrder> OrderExport::records(kv::storage::TDMform &dm, const QList<uint32_t> &recNos)
{
    std::vector<PaymentOrder> orders;
    for (uint32_t recNo : recNos)
        if (std::optional<PaymentOrder> o = dm.orders().read(recNo))
            orders.push_back(std::move(*o));
    sortByDate(orders);
    return orders;
}

ExchangeFile OrderExport::build(kv::storage::TDMform &dm, const std::vector<PaymentOrder> &orders, const QDate &from,
    const QDate &to, const QDateTime &created)
{
    ExchangeFile file;
    QDate first = from, last = to;
    QStringList accounts;
    PartyCache parties(dm);
    file.documents.reserve(orders.size());
    for (const PaymentOrder &o : orders) {
        noteHeaderFacts(o, from, to, first, last, accounts);
        const kv::docs::OrderParty &payer = parties.get(o.orgPlat, o.bankPlat, o.rsPlat);
        const kv::docs::OrderParty &payee = parties.get(o.orgPol, o.bankPol, o.rsPol);
        file.documents.push_back(OrderDocument::section(o, payer, payee));
    }
    file.header = headerOf(first, last, accounts, created);
    return file;
}

QByteArray OrderExport::encode(const ExchangeFile &file)
{
    QString scratch;
    return encodeChecked(file, scratch);
}

size_t OrderExport::write(kv::storage::TDMform &dm, const OrderSource &orders, const QDate &from, const QDate &to,
    const QDateTime &created, const QString &path)
{
    QDate first = from, last = to;
    QStringList accounts;
    PartyCache parties(dm);
    // The checked sections wait for the header, which names the interval
    // and the accounts of all the orders.
    HugePageBuffer body;
    QString scratch;
    size_t count = 0;
    // Sections are checked a batch at a time: one small file each, read
    // back and compared.
    constexpr size_t kBatch = 64;
    ExchangeFile batch;
    batch.documents.reserve(kBatch);
    const auto flush = [&] {
        if (batch.documents.empty())
            return;
        const QByteArray checked = encodeChecked(batch, scratch);
        batch.documents.clear();
        const qsizetype start = checked.indexOf("\r\n") + 2;
        body.append(checked.constData() + start, size_t(lastLine(checked) - start));
    };
    orders([&](const PaymentOrder &o) {
        noteHeaderFacts(o, from, to, first, last, accounts);
        batch.documents.push_back(OrderDocument::section(
            o, parties.get(o.orgPlat, o.bankPlat, o.rsPlat), parties.get(o.orgPol, o.bankPol, o.rsPol)));
        ++count;
        if (batch.documents.size() == kBatch)
            flush();
    });
    flush();
    if (count == 0)
        return 0;
    ExchangeFile head;
    head.header = headerOf(first, last, accounts, created);
    const QByteArray checked = encode(head);
    const qsizetype end = lastLine(checked);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(checked.constData(), end) != end || !body.writeTo(out)
        || out.write(checked.constData() + end, checked.size() - end) != checked.size() - end || !out.commit())
        throw ExchangeError(QStringLiteral("Не могу записать файл %1: %2").arg(path, out.errorString()));
    return count;
}

void OrderExport::save(const QString &path, const QByteArray &bytes)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw ExchangeError(QStringLiteral("Не могу записать файл %1: %2").arg(path, out.errorString()));
}

QString OrderExport::proposedName(int org, const QDate &date)
{
    return QStringLiteral("pp_%1_%2.txt").arg(org).arg(date.toString(QStringLiteral("yyyyMMdd")));
}

} // namespace kv::bank
