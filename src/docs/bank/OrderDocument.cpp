#include "OrderDocument.h"

#include "OrderCheck.h"

#include <QDate>
#include <QRegularExpression>
#include <cmath>

namespace kv::bank {

const QString OrderDocument::kKind = QStringLiteral("Платежное поручение");

namespace {

void addParty(ExchangeSection &s, const QString &side, const kv::docs::OrderParty &p, bool budget)
{
    s.add(side + QStringLiteral("Счет"), p.account);
    s.add(side, p.name);
    s.add(side + QStringLiteral("ИНН"), p.inn);
    // A budget payment states the KPP, "0" when the side has none.
    s.add(side + QStringLiteral("КПП"), budget && p.kpp.isEmpty() ? QStringLiteral("0") : p.kpp);
    s.add(side + QStringLiteral("1"), p.name);
    s.add(side + QStringLiteral("РасчСчет"), p.account);
    s.add(side + QStringLiteral("Банк1"), p.bankName);
    s.add(side + QStringLiteral("Банк2"), p.bankTown);
    s.add(side + QStringLiteral("БИК"), p.bik);
    s.add(side + QStringLiteral("Корсчет"), p.ks);
}

} // namespace

QString OrderDocument::dateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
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

ExchangeSection OrderDocument::section(const kv::docs::PaymentOrder &o, const kv::docs::OrderParty &payer, const kv::docs::OrderParty &payee)
{
    const bool budget = !o.status.isEmpty();
    ExchangeSection s;
    s.kind = kKind;
    s.add(QStringLiteral("Номер"), QString::number(o.num));
    s.add(QStringLiteral("Дата"), dateText(o.dat));
    s.add(QStringLiteral("Сумма"), sumText(o.sum));
    addParty(s, QStringLiteral("Плательщик"), payer, budget);
    kv::docs::OrderParty to = payee;
    if (!o.namePol.isEmpty())
        to.name = o.namePol; // the name as it stood when the order was stored
    addParty(s, QStringLiteral("Получатель"), to, budget);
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
