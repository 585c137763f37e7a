#pragma once
// One finding of the checks of an order: the field it belongs to (a field
// name of PP, or PAYER / PAYEE for the requisites of a side's card) and
// the text of the warning. An impossible value cannot be stored at all.
#include <QString>
#include <vector>

namespace kv::docs {

struct CheckNote {
    QString field;
    QString text;
    bool impossible = false;
};

using CheckNotes = std::vector<CheckNote>;

} // namespace kv::docs
