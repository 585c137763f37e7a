#pragma once
// Reading a payment order from the current record of PP and writing one
// into it, field by field.
#include "PaymentOrder.h"

#include <cstdint>

namespace kv::dbf {
class Table;
}

namespace kv::storage {

class PaymentOrderRecord {
public:
    // Every field of the current record; the purpose joined from its five
    // paragraph fields.
    static PaymentOrder read(const kv::dbf::Table &pp);
    // Appends a record (recNo 0) or changes record recNo, writes every
    // field the editor owns and posts. Texts are stored trimmed and cut to
    // their fields; WHAT1, FL3 and DAT_EXEC are left alone, AUTHOR is emptied. On an
    // engine error the change is cancelled and the DbfError passed on, so
    // nothing is written. Returns the record number.
    static uint32_t store(kv::dbf::Table &pp, const PaymentOrder &order, uint32_t recNo);
};

} // namespace kv::storage
