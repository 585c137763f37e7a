#pragma once
// The rules of payment orders that need no window: numbering per own
// organisation and calendar year, the values of a new order and of a copy,
// the stop-edit lock, the delete check and question, and what a payee or
// bank pick fills in. The order journal calls the delete functions.
#include "PaymentOrder.h"

#include <QStringList>

namespace kv::dbf {
class Table;
}
namespace kv::storage {
class TDMform;
}

namespace kv::docs {

struct OrderSettings;

class PaymentOrderRules {
public:
    // The next number of the own organisation in the year: the highest
    // number of that year plus 1, or 1.
    static qint64 nextNumber(kv::storage::TDMform &dm, int ownOrg, int year);

    // A new order of the own organisation dated `today`: the next number of
    // today's year, the payer's first bank and account, the settings'
    // print flags, "Электронно", operation kind "01" and priority "5" (the
    // last of the five groups banks accept).
    static kv::storage::PaymentOrder newOrder(
        kv::storage::TDMform &dm, const OrderSettings &settings, int ownOrg, const QDate &today);
    // The copy: every field of the source, the next number and today.
    static kv::storage::PaymentOrder copyOf(
        kv::storage::TDMform &dm, const kv::storage::PaymentOrder &source, int ownOrg, const QDate &today);

    // Locked: dated on or before the stop-edit date (no stop-edit date:
    // nothing is locked; an order without a date is not locked).
    static bool isLocked(const QDate &date, const QDate &stopEdit);

    // Why the current order of `pp` cannot be deleted, or "" when it can:
    // the lock is checked before the executed mark.
    static QString deleteRefusal(kv::storage::TDMform &dm, const kv::dbf::Table &pp);
    static QString deleteRefusal(const QDate &date, bool executed, const QDate &stopEdit);
    // «Платежное поручение № 15 от 01.02.2010 будет удалено.\rПодтвердите удаление !»
    static QString deleteQuestion(const kv::dbf::Table &pp);
    static QString deleteQuestion(qint64 number, const QDate &date);

    // One side's bank and accounts after a pick: the accounts of the
    // organisation at the bank, the first one chosen ("" when none).
    struct Accounts {
        int bank = 0;
        QStringList list;
        QString chosen;
    };
    static Accounts bankPick(kv::storage::TDMform &dm, int orgCode, int bankCode);

    // The payee pick: name, first bank, accounts there and the VAT rate of
    // the payee's card. A code without a card gives empty values.
    struct Payee {
        int code = 0;
        QString name;
        Accounts bank;
        double nds = 0;
    };
    static Payee payeePick(kv::storage::TDMform &dm, int orgCode);
};

} // namespace kv::docs
