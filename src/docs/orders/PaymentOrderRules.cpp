/*
 * Holds the window-free rules of payment orders: numbering, the contents of new and copied orders,
 * the stop-edit lock, the delete checks, and what a payee or bank pick fills in. Numbers and cards
 * come from the data module's order and organisation services. The Table overloads read DAT, OK
 * and NUM from the current record and pass them to the value overloads, so both paths share one
 * rule.
 */
#include "PaymentOrderRules.h"

#include "OrderService.h"
#include "OrderSettings.h"
#include "OrganisationCard.h"
#include "OrganisationService.h"
#include "TDMform.h"
#include "Table.h"

namespace kv::docs {

using kv::storage::OrganisationCard;
using kv::storage::PaymentOrder;

qint64 PaymentOrderRules::nextNumber(kv::storage::TDMform &dm, int ownOrg, int year)
{
    return dm.orders().nextNumber(ownOrg, year);
}

PaymentOrder PaymentOrderRules::newOrder(
    kv::storage::TDMform &dm, const OrderSettings &settings, int ownOrg, const QDate &today)
{
    PaymentOrder o;
    // The number is taken for today's year, so an order dated in a new year gets that year's
    // sequence.
    o.num = nextNumber(dm, ownOrg, today.year());
    o.dat = today;
    o.vidPl = QStringLiteral("Электронно");
    o.orgPlat = ownOrg;
    const OrganisationCard payer = dm.organisations().card(ownOrg);
    // The first bank and account slot of the payer's card is used as it stands.
    o.bankPlat = payer.banks[0];
    o.rsPlat = payer.accounts[0];
    o.vop = QStringLiteral("01");
    o.ocher = QStringLiteral("5");
    o.fl1 = settings.kopecksInDigits;
    o.fl2 = settings.alwaysKopecks;
    o.noStamp = settings.noStamp;
    o.noTwo = settings.noSecondSignature;
    return o;
}

PaymentOrder PaymentOrderRules::copyOf(
    kv::storage::TDMform &dm, const PaymentOrder &source, int ownOrg, const QDate &today)
{
    // All fields are copied; only the number and the date are replaced.
    PaymentOrder o = source;
    o.num = nextNumber(dm, ownOrg, today.year());
    o.dat = today;
    return o;
}

bool PaymentOrderRules::isLocked(const QDate &date, const QDate &stopEdit)
{
    // Example: a stop-edit date of 31.12.2009 locks an order of 31.12.2009 but not one of
    // 01.01.2010. An invalid date on either side means the order is not locked.
    return stopEdit.isValid() && date.isValid() && date <= stopEdit;
}

QString PaymentOrderRules::deleteRefusal(const QDate &date, bool executed, const QDate &stopEdit)
{
    // The lock is tested first, so a locked order that is also executed gets the lock message.
    if (isLocked(date, stopEdit))
        return QStringLiteral("Нельзя удалять документ, поскольку установлен запрет редактирования!");
    if (executed)
        return QStringLiteral("Нельзя удалять проведенный документ!");
    return QString();
}

QString PaymentOrderRules::deleteRefusal(kv::storage::TDMform &dm, const kv::dbf::Table &pp)
{
    // The settings are read on each call, so the current stop-edit date applies.
    return deleteRefusal(
        pp.date(QStringLiteral("DAT")), pp.logical(QStringLiteral("OK")), OrderSettings::read(dm).stopEdit);
}

QString PaymentOrderRules::deleteQuestion(qint64 number, const QDate &date)
{
    // An order without a valid date gets an empty date in the text.
    const QString dateText = date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    return QStringLiteral("Платежное поручение № ") + QString::number(number) + QStringLiteral(" от ") + dateText
        + QStringLiteral(" будет удалено.\rПодтвердите удаление !");
}

QString PaymentOrderRules::deleteQuestion(const kv::dbf::Table &pp)
{
    return deleteQuestion(pp.integer(QStringLiteral("NUM")), pp.date(QStringLiteral("DAT")));
}

PaymentOrderRules::Accounts PaymentOrderRules::bankPick(kv::storage::TDMform &dm, int orgCode, int bankCode)
{
    Accounts a;
    a.bank = bankCode;
    a.list = dm.organisations().card(orgCode).accountsAt(bankCode);
    // An empty list leaves chosen empty; otherwise the first account, trimmed, is chosen.
    a.chosen = a.list.isEmpty() ? QString() : a.list.first().trimmed();
    return a;
}

PaymentOrderRules::Payee PaymentOrderRules::payeePick(kv::storage::TDMform &dm, int orgCode)
{
    Payee p;
    p.code = orgCode;
    const OrganisationCard card = dm.organisations().card(orgCode);
    p.name = dm.NameOrg(orgCode, false).trimmed();
    p.nds = card.nds;
    // The bank comes from slot 0 of the card, with the card's accounts at that bank and the first
    // one chosen.
    p.bank.bank = card.banks[0];
    p.bank.list = card.accountsAt(card.banks[0]);
    p.bank.chosen = p.bank.list.isEmpty() ? QString() : p.bank.list.first();
    return p;
}

} // namespace kv::docs
