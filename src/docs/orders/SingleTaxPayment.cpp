/*
 * Fills a payment order for the single tax payment. The two-argument fill sets only the fixed
 * budget fields. The data-module fill calls it, then looks among the cards with the payee INN for
 * the one holding the payee account, and makes that card the payee.
 */
#include "SingleTaxPayment.h"

#include "OrganisationCard.h"
#include "OrganisationService.h"
#include "TDMform.h"

namespace kv::docs {

using kv::storage::PaymentOrder;

const QString SingleTaxPayment::kKbk = QStringLiteral("18201061201010000510");
const QString SingleTaxPayment::kPayeeInn = QStringLiteral("7727406020");
const QString SingleTaxPayment::kPayeeKpp = QStringLiteral("770801001");
const QString SingleTaxPayment::kPayeeAccount = QStringLiteral("03100643000000018500");
const QString SingleTaxPayment::kPayeeBik = QStringLiteral("017003983");

void SingleTaxPayment::fill(PaymentOrder &o, [[maybe_unused]] const QString &payerInn)
{
    // Status 01 for every payer of the single tax payment, an individual
    // entrepreneur too (13 is a foreign organisation not registered here).
    o.status = QStringLiteral("01");
    // The KBK goes into P4; P5 to P9 and CODE take "0" and P10 is left empty.
    o.p4 = kKbk;
    o.p5 = QStringLiteral("0");
    o.p6 = QStringLiteral("0");
    o.p7 = QStringLiteral("0");
    o.p8 = QStringLiteral("0");
    o.p9 = QStringLiteral("0");
    o.p10.clear();
    o.code = QStringLiteral("0");
    o.ocher = QStringLiteral("5");
}

bool SingleTaxPayment::fill(kv::storage::TDMform &dm, PaymentOrder &o, const QString &payerInn)
{
    fill(o, payerInn);
    // Cards are tried in the order codesWithInn returns them. The first card with the account in
    // any slot is used, and its bank comes from the same slot index.
    for (const int code : dm.organisations().codesWithInn(kPayeeInn)) {
        const kv::storage::OrganisationCard card = dm.organisations().card(code);
        for (size_t n = 0; n < card.accounts.size(); ++n) {
            if (card.accounts[n] != kPayeeAccount)
                continue;
            o.orgPol = code;
            o.namePol = card.name;
            o.bankPol = card.banks[n];
            o.rsPol = kPayeeAccount;
            return true;
        }
    }
    // With no match the payee fields stay as they were, while the budget fields are already
    // filled.
    return false;
}

} // namespace kv::docs
