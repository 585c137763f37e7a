#pragma once
// The fields of an organisation card that payment orders use.
#include <QString>
#include <QStringList>
#include <array>

namespace kv::storage {

struct OrganisationCard {
    bool found = false;
    QString name, inn, kpp;
    double nds = 0;
    std::array<int, 5> banks {};
    std::array<QString, 5> accounts;

    // The non-empty accounts whose bank is the given one, RS1 .. RS5 in order.
    QStringList accountsAt(int bank) const;
};

} // namespace kv::storage
