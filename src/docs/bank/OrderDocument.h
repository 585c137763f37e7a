#pragma once
// A payment order as a document section of the exchange file, with every
// key the format defines for a payment order, and back: the fields of a
// section that a statement's entry is matched by.
#include "ExchangeSection.h"
#include "OrderParty.h"
#include "PaymentOrder.h"

namespace kv::bank {

class OrderDocument {
public:
    static const QString kKind; // "Платежное поручение"

    static ExchangeSection section(
        const kv::storage::PaymentOrder &order, const kv::docs::OrderParty &payer, const kv::docs::OrderParty &payee);

    static QString dateText(const QDate &date);
    static QDate parseDate(const QString &text);
    static QString sumText(double sum);
    // A sum of the file in kopecks; -1 when the text is no sum.
    static qint64 parseKopecks(const QString &text);
};

} // namespace kv::bank
