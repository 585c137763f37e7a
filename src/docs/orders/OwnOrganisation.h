#pragma once
// The own organisation orders are made for: the one the settings name, or
// on a first start the one the reference book marks as own, and the
// message that refuses an order without a payer.
#include <QString>

namespace kv::storage {
class TDMform;
}

namespace kv::docs {

class OwnOrganisation {
public:
    // `stored` when an organisation card has that code; otherwise the first
    // organisation (in code order) marked as own (MYLABEL); 0 when none is.
    static int choose(kv::storage::TDMform &dm, int stored);
    // True when an organisation card has this code.
    static bool exists(kv::storage::TDMform &dm, int code);
    // The refusal of a new order whose payer is not a known organisation.
    static QString missingPayerMessage();
};

} // namespace kv::docs
