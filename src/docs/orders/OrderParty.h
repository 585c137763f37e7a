#pragma once
// One side of a payment order as the bank sees it: the organisation's
// requisites, the account of the order and its bank.
#include <QString>

namespace kv::storage {
class TDMform;
}

namespace kv::docs {

struct OrderParty {
    QString name, inn, kpp, account;
    QString bankName, bankTown, bik, ks;

    // The organisation's card and the bank's card by their codes; missing
    // cards leave their fields empty.
    static OrderParty read(kv::storage::TDMform &dm, int orgCode, int bankCode, const QString &account);
};

} // namespace kv::docs
