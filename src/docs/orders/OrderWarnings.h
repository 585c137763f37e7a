#pragma once
// The checks of an order shown in the editor. Before it is stored: what a
// bank would reject and what the checks warn of, listed in one question
// whether to store the order anyway; a value its field cannot hold stops
// the store with an error. Before it is printed: an order a bank would
// reject is refused with the list.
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
    // not be stored (or the user chose not to).
    static bool confirmStore(
        kv::storage::TDMform &dm, const kv::storage::PaymentOrder &order, const Anchor &anchor, int codeWidth);
    // False, after an error with the list, when a bank would reject it.
    static bool allowPrint(const kv::storage::PaymentOrder &order, const Anchor &anchor);
    // The control names of the editor by field.
    static QString controlName(const QString &field);
};

} // namespace kv::docs
