#pragma once
// The fields of a bank card that the payment order and the cards show.
#include <QString>

namespace kv::storage {

struct BankCard {
    bool found = false;
    QString name; // the display name (BankService::name, full)
    QString bik, ks;
    QString plainName; // NAME as stored, trimmed
    QString tnp, nnp; // the kind and the name of the settlement
};

} // namespace kv::storage
