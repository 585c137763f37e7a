#pragma once
// The fields of an organisation card that payment orders use, read by code.
#include <QString>
#include <QStringList>
#include <array>

namespace kv::storage {
class TDMform;
}

namespace kv::docs {

struct OrganisationCard {
    bool found = false;
    QString name, inn, kpp;
    double nds = 0;
    std::array<int, 5> banks {};
    std::array<QString, 5> accounts;

    // The card with this code; an empty card (found false) when none.
    static OrganisationCard read(kv::storage::TDMform &dm, int code);
    // The non-empty accounts whose bank is the given one, RS1 .. RS5 in order.
    QStringList accountsAt(int bank) const;
};

} // namespace kv::docs
