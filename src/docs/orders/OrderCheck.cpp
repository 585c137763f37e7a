#include "OrderCheck.h"

#include "RequisiteCheck.h"
#include "VatPhrase.h"

#include <QDate>
#include <QRegularExpression>

namespace kv::docs {

using kv::storage::PaymentOrder;

using kv::common::RequisiteCheck;

namespace {

void add(CheckNotes &notes, const QString &field, const QString &text, bool impossible = false)
{
    if (!text.isEmpty())
        notes.push_back(CheckNote {field, text, impossible});
}

bool isDate(const QString &value)
{
    return QDate::fromString(value, QStringLiteral("dd.MM.yyyy")).isValid();
}

// Fields 106-109 of a budget payment hold a value or "0", never nothing.
void requireValue(CheckNotes &notes, const QString &field, const QString &value, const QString &caption)
{
    if (value.isEmpty())
        add(notes, field, QStringLiteral("Для платежа в бюджет заполните %1 (значение или 0)").arg(caption));
}

} // namespace

QString OrderCheck::purposeLine(const QString &purpose)
{
    QStringList parts = purpose.split(QLatin1Char('\n'));
    for (QString &p : parts)
        p = p.trimmed();
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}

QString OrderCheck::taxPeriod(const QString &value)
{
    if (value.isEmpty() || value == QLatin1String("0") || isDate(value))
        return QString();
    static const QRegularExpression customs(QStringLiteral("^\\d{8}$"));
    if (customs.match(value).hasMatch())
        return QString();
    static const QRegularExpression period(QStringLiteral("^(МС|КВ|ПЛ|ГД)\\.(\\d\\d)\\.(\\d{4})$"));
    const QRegularExpressionMatch m = period.match(value);
    if (m.hasMatch()) {
        const QString kind = m.captured(1);
        const int part = m.captured(2).toInt();
        const int limit = kind == QStringLiteral("МС") ? 12
            : kind == QStringLiteral("КВ")             ? 4
            : kind == QStringLiteral("ПЛ")             ? 2
                                                       : 0;
        if (limit == 0 ? part == 0 : (part >= 1 && part <= limit))
            return QString();
    }
    return QStringLiteral(
        "Налоговый период (поле 107): 0, дата ДД.ММ.ГГГГ или МС.01.2025, КВ.01.2025, ПЛ.01.2025, ГД.00.2025");
}

void OrderCheck::checkParty(const OrderParty &party, const QString &field, CheckNotes &notes)
{
    add(notes, field, RequisiteCheck::inn(party.inn));
    add(notes, field, RequisiteCheck::kpp(party.kpp));
    add(notes, field, RequisiteCheck::bik(party.bik));
    add(notes, field, RequisiteCheck::correspondentAccount(party.ks, party.bik));
}

CheckNotes OrderCheck::rejections(const PaymentOrder &o)
{
    CheckNotes notes;
    if (!(o.sum > 0))
        add(notes, QStringLiteral("SUM"), QStringLiteral("Сумма не больше нуля"));
    if (o.orgPol <= 0 && o.namePol.trimmed().isEmpty())
        add(notes, QStringLiteral("PAYEE"), QStringLiteral("Не указан получатель"));
    if (o.bankPol <= 0)
        add(notes, QStringLiteral("BANK_POL"), QStringLiteral("Не указан банк получателя"));
    if (o.rsPol.trimmed().isEmpty())
        add(notes, QStringLiteral("RS_POL"), QStringLiteral("Не указан счет получателя"));
    if (purposeLine(o.purpose).isEmpty())
        add(notes, QStringLiteral("WHAT"), QStringLiteral("Не указано назначение платежа"));
    return notes;
}

QString OrderCheck::listText(const CheckNotes &notes)
{
    QStringList lines;
    for (const CheckNote &note : notes)
        lines << QStringLiteral("- ") + note.text;
    return lines.join(QLatin1Char('\n'));
}

CheckNotes OrderCheck::check(const PaymentOrder &o, const OrderParty &payer, const OrderParty &payee)
{
    CheckNotes notes;
    checkParty(payer, QStringLiteral("PAYER"), notes);
    checkParty(payee, QStringLiteral("PAYEE"), notes);
    add(notes, QStringLiteral("RS_PLAT"), RequisiteCheck::account(o.rsPlat, payer.bik));
    add(notes, QStringLiteral("RS_POL"), RequisiteCheck::account(o.rsPol, payee.bik));
    add(notes, QStringLiteral("CODE"), RequisiteCheck::uin(o.code));
    add(notes, QStringLiteral("WHAT"), RequisiteCheck::purpose(purposeLine(o.purpose)));
    add(notes, QStringLiteral("WHAT"), VatPhrase::mismatch(o.purpose, o.sum, o.nds));
    add(notes, QStringLiteral("P4"), RequisiteCheck::kbk(o.p4));
    add(notes, QStringLiteral("P5"), RequisiteCheck::oktmo(o.p5));
    add(notes, QStringLiteral("P7"), taxPeriod(o.p7));
    if (!o.p9.isEmpty() && o.p9 != QLatin1String("0") && !isDate(o.p9))
        add(notes, QStringLiteral("P9"), QStringLiteral("Дата документа (поле 109): 0 или дата ДД.ММ.ГГГГ"));
    if (o.status.isEmpty())
        return notes;

    // A budget payment: the status decides what the other fields hold.
    static const QRegularExpression status(QStringLiteral("^\\d\\d$"));
    if (!status.match(o.status).hasMatch())
        add(notes, QStringLiteral("STATUS"), QStringLiteral("Статус плательщика (поле 101) - две цифры"));
    if (o.p4.isEmpty())
        add(notes, QStringLiteral("P4"), QStringLiteral("Для платежа в бюджет укажите КБК (поле 104)"));
    if (o.p5.isEmpty())
        add(notes, QStringLiteral("P5"), QStringLiteral("Для платежа в бюджет укажите код ОКТМО (поле 105) или 0"));
    requireValue(notes, QStringLiteral("P6"), o.p6, QStringLiteral("основание платежа (поле 106)"));
    requireValue(notes, QStringLiteral("P7"), o.p7, QStringLiteral("налоговый период (поле 107)"));
    requireValue(notes, QStringLiteral("P8"), o.p8, QStringLiteral("номер документа (поле 108)"));
    requireValue(notes, QStringLiteral("P9"), o.p9, QStringLiteral("дату документа (поле 109)"));
    if (!o.p10.isEmpty() && o.p10 != QLatin1String("0"))
        add(notes, QStringLiteral("P10"), QStringLiteral("Поле 110 (тип платежа) не заполняется"));
    if (o.code.isEmpty())
        add(notes, QStringLiteral("CODE"), QStringLiteral("Для платежа в бюджет укажите УИН (поле 22) или 0"));
    if (payer.inn.isEmpty() && (o.code.isEmpty() || o.code == QLatin1String("0")))
        add(notes, QStringLiteral("CODE"), QStringLiteral("Без ИНН плательщика платеж в бюджет требует УИН (поле 22)"));
    if (payer.inn.size() == 10 && payer.kpp.isEmpty())
        add(notes, QStringLiteral("PAYER"), QStringLiteral("Организация-плательщик платежа в бюджет указывает КПП"));
    if (payee.inn.isEmpty() || payee.kpp.isEmpty())
        add(notes, QStringLiteral("PAYEE"), QStringLiteral("У получателя платежа в бюджет должны быть ИНН и КПП"));
    if (!o.rsPol.isEmpty() && !o.rsPol.startsWith(QLatin1String("03")))
        add(notes, QStringLiteral("RS_POL"),
            QStringLiteral("Платежи в бюджет зачисляются на казначейский счет (03...)"));
    if (!payee.ks.isEmpty() && !payee.ks.startsWith(QLatin1String("40102")))
        add(notes, QStringLiteral("PAYEE"),
            QStringLiteral("Банк получателя платежа в бюджет - орган Федерального казначейства (единый казначейский "
                           "счет 40102...)"));
    return notes;
}

} // namespace kv::docs
