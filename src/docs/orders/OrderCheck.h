#pragma once
// The checks of a whole payment order before it is stored or sent: the
// requisites of both sides against their banks, the code of field 22, the
// length of the purpose and the VAT amount written in it, and for a budget
// payment (a payer status given) the fields 104-110 as the rules for that
// status require.
#include "CheckNote.h"
#include "OrderParty.h"
#include "PaymentOrder.h"

namespace kv::docs {

class OrderCheck {
public:
    static CheckNotes check(const kv::storage::PaymentOrder &order, const OrderParty &payer, const OrderParty &payee);
    // What makes a bank reject the order outright: a sum not above zero, no
    // payee, no payee's bank or account, no purpose. Such an order may be
    // kept as a draft but is neither printed nor sent.
    static CheckNotes rejections(const kv::storage::PaymentOrder &order);
    // The notes one under the other, each on a line of its own after "- ".
    static QString listText(const CheckNotes &notes);

    // The checks of one side alone (the cards check their own requisites).
    static void checkParty(const OrderParty &party, const QString &field, CheckNotes &notes);
    // The tax period of field 107: "0", a date, a customs code of 8 digits
    // or MS/KV/PL/GD with the number of the part and the year.
    static QString taxPeriod(const QString &value);
    // The purpose as one line, its paragraphs joined by blanks.
    static QString purposeLine(const QString &purpose);
};

} // namespace kv::docs
