#pragma once
// The fields of a bank card that the payment order shows, read by code.
#include <QString>

namespace kv::storage {
class TDMform;
}

namespace kv::docs {

struct BankCard {
    bool found = false;
    QString name; // the display name of the data module (NameBank)
    QString bik, ks;

    static BankCard read(kv::storage::TDMform &dm, int code);
};

} // namespace kv::docs
