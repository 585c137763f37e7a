#pragma once
// Reading a payment order from the current record of PP and writing one
// into it, field by field.
#include "PaymentOrder.h"

#include "PurposeText.h"

#include <array>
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
    // The numbers of the fields read, looked up once for a walk over many
    // records of one table. Throws DbfError when a field is missing.
    struct Fields {
        explicit Fields(const kv::dbf::Table &pp);
        int num, dat, sum, nds, vidPl, status, orgPlat, bankPlat, rsPlat, namePol, orgPol, bankPol, rsPol, vop, nazn,
            code, srokPl, ocher, rezPole, p4, p5, p6, p7, p8, p9, p10, fl1, fl2, noStamp, noTwo, insNds, ok;
        int executed; // -1 in a table from before the structure upgrade
        std::array<int, PurposeText::kFields> purpose {};
    };
    static PaymentOrder read(const kv::dbf::Table &pp, const Fields &fields);
    // Appends a record (recNo 0) or changes record recNo, writes every
    // field the editor owns and posts. Texts are stored trimmed and cut to
    // their fields; WHAT1, FL3 and DAT_EXEC are left alone, AUTHOR is emptied. On an
    // engine error the change is cancelled and the DbfError passed on, so
    // nothing is written. Returns the record number.
    static uint32_t store(kv::dbf::Table &pp, const PaymentOrder &order, uint32_t recNo);
};

} // namespace kv::storage
