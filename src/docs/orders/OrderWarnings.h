#pragma once
// The checks of an order shown in the editor before it is stored: one
// warning balloon a field at its control, after which the order is stored
// anyway; a value its field cannot hold stops the store with an error.
#include "PaymentOrder.h"

#include <functional>

class QWidget;

namespace kv::storage {
class TDMform;
}

namespace kv::docs {

class OrderWarnings {
public:
    // The control of a field of PP (or PAYER / PAYEE for a side's card).
    using Anchor = std::function<QWidget *(const QString &field)>;
    // codeWidth: the width of CODE in the table. False when the order must
    // not be stored.
    static bool show(
        kv::storage::TDMform &dm, const kv::storage::PaymentOrder &order, const Anchor &anchor, int codeWidth);
    // The control names of the editor by field.
    static QString controlName(const QString &field);
};

} // namespace kv::docs
