#pragma once
// The single tax payment: everything paid to the tax service goes with one
// KBK to one treasury account, and the fields of the budget payment take
// fixed values. One call fills them into an order.
#include "PaymentOrder.h"

namespace kv::storage {
class TDMform;
}

namespace kv::docs {

class SingleTaxPayment {
public:
    static const QString kKbk;
    static const QString kPayeeInn;
    static const QString kPayeeKpp;
    static const QString kPayeeAccount;
    static const QString kPayeeBik;

    // Status 01 for an organisation (10-digit INN), 13 for a person;
    // KBK, zeros in 105-109 and in field 22, priority 5.
    static void fill(kv::storage::PaymentOrder &order, const QString &payerInn);
    // Also the payee: the organisation card with the treasury's INN whose
    // account is the single tax payment's, and that account's bank. False
    // when no such card is kept (the budget fields are filled anyway).
    static bool fill(kv::storage::TDMform &dm, kv::storage::PaymentOrder &order, const QString &payerInn);
};

} // namespace kv::docs
