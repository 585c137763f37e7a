#pragma once
// The fields of a bank card that the payment order and the cards show.
#include <QString>

namespace kv::storage {

struct BankCard {
    bool found = false;
    QString name; // the display name (BankService::name, full)
    QString bik, ks;
};

} // namespace kv::storage
