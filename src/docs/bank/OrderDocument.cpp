#include "OrderDocument.h"

#include "OrderCheck.h"

#include <QDate>
#include <QRegularExpression>
#include <cmath>

namespace kv::bank {

const QString OrderDocument::kKind = QStringLiteral("Платежное поручение");

namespace {

// The keys of one side, made once: an export of many orders adds them all
// for every order.
struct PartyKeys {
    QString account, name, inn, kpp, name1, settlement, bank1, bank2, bik, ks;
    explicit PartyKeys(const QString &side)
        : account(side + QStringLiteral("Счет"))
        , name(side)
        , inn(side + QStringLiteral("ИНН"))
        , kpp(side + QStringLiteral("КПП"))
        , name1(side + QStringLiteral("1"))
        , settlement(side + QStringLiteral("РасчСчет"))
        , bank1(side + QStringLiteral("Банк1"))
        , bank2(side + QStringLiteral("Банк2"))
        , bik(side + QStringLiteral("БИК"))
        , ks(side + QStringLiteral("Корсчет"))
    {
    }
};

void addParty(ExchangeSection &s, const PartyKeys &k, const kv::docs::OrderParty &p, bool budget)
{
    s.add(k.account, p.account);
    s.add(k.name, p.name);
    s.add(k.inn, p.inn);
    // A budget payment states the KPP, "0" when the side has none.
    s.add(k.kpp, budget && p.kpp.isEmpty() ? QStringLiteral("0") : p.kpp);
    s.add(k.name1, p.name);
    s.add(k.settlement, p.account);
    s.add(k.bank1, p.bankName);
    s.add(k.bank2, p.bankTown);
    s.add(k.bik, p.bik);
    s.add(k.ks, p.ks);
}

} // namespace

QString OrderDocument::dateText(const QDate &date)
{
    if (!date.isValid())
        return QString();
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    if (y < 1 || y > 9999)
        return date.toString(QStringLiteral("dd.MM.yyyy"));
    // By hand: QDate::toString goes through the locale, slow for a date
    // written into every order of an export.
    const char text[10] = {char('0' + d / 10), char('0' + d % 10), '.', char('0' + m / 10), char('0' + m % 10), '.',
        char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10), char('0' + y % 10)};
    return QString::fromLatin1(text, 10);
}

QDate OrderDocument::parseDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
}

QString OrderDocument::sumText(double sum)
{
    return QString::number(sum, 'f', 2);
}

qint64 OrderDocument::parseKopecks(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,15})(?:[.,](\\d{1,2}))?$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return -1;
    const QString kop = m.captured(2).leftJustified(2, QLatin1Char('0'));
    return m.captured(1).toLongLong() * 100 + kop.toLongLong();
}

ExchangeSection OrderDocument::section(
    const kv::storage::PaymentOrder &o, const kv::docs::OrderParty &payer, const kv::docs::OrderParty &payee)
{
    const bool budget = !o.status.isEmpty();
    ExchangeSection s;
    s.kind = kKind;
    s.add(QStringLiteral("Номер"), QString::number(o.num));
    s.add(QStringLiteral("Дата"), dateText(o.dat));
    s.add(QStringLiteral("Сумма"), sumText(o.sum));
    static const PartyKeys payerKeys(QStringLiteral("Плательщик")), payeeKeys(QStringLiteral("Получатель"));
    s.values.reserve(48);
    addParty(s, payerKeys, payer, budget);
    kv::docs::OrderParty to = payee;
    if (!o.namePol.isEmpty())
        to.name = o.namePol; // the name as it stood when the order was stored
    addParty(s, payeeKeys, to, budget);
    s.add(QStringLiteral("ВидПлатежа"), o.vidPl);
    s.add(QStringLiteral("ВидОплаты"), o.vop);
    s.add(QStringLiteral("Код"), o.code);
    s.add(QStringLiteral("КодНазПлатежа"), o.nazn);
    s.add(QStringLiteral("СрокПлатежа"), o.srokPl);
    s.add(QStringLiteral("Очередность"), o.ocher);
    if (budget) {
        s.add(QStringLiteral("СтатусСоставителя"), o.status);
        s.add(QStringLiteral("ПоказательКБК"), o.p4);
        s.add(QStringLiteral("ОКАТО"), o.p5);
        s.add(QStringLiteral("ПоказательОснования"), o.p6);
        s.add(QStringLiteral("ПоказательПериода"), o.p7);
        s.add(QStringLiteral("ПоказательНомера"), o.p8);
        s.add(QStringLiteral("ПоказательДаты"), o.p9);
        s.add(QStringLiteral("ПоказательТипа"), o.p10);
    }
    s.add(QStringLiteral("НазначениеПлатежа"), kv::docs::OrderCheck::purposeLine(o.purpose));
    return s;
}

} // namespace kv::bank
