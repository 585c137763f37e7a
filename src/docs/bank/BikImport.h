#pragma once
// The BIK directory brought into SPR_BANK: banks new to the table are
// added with the next free code; names, correspondent accounts and
// addresses that changed are updated; banks that left the directory get
// the leaving day in DAT_OUT and stay, because orders refer to them. The
// plan is made first and shown; only apply() writes.
#include "BikDirectory.h"

#include <QStringList>
#include <functional>

namespace kv::storage {
class TDMform;
}

namespace kv::bank {

class BikImport {
public:
    struct Change {
        uint32_t recNo = 0; // 0: a new bank
        int code = 0;
        BikEntry entry;
        QStringList what; // captions of the changed fields
    };
    struct Plan {
        QDate date;
        std::vector<Change> added, updated;
        std::vector<Change> removed; // marked as out of the directory
        std::vector<Change> returned; // back in the directory: the mark cleared
        int unchanged = 0;
        bool empty() const { return added.empty() && updated.empty() && removed.empty() && returned.empty(); }
    };

    static Plan plan(kv::storage::TDMform &dm, const BikDirectory &directory);
    // Writes the plan in one batch; progress from 0 to 100.
    static void apply(kv::storage::TDMform &dm, const Plan &plan, const std::function<void(int)> &progress = {});
    // "Добавлено: 3, изменено: 5, исключено: 1, возвращено: 0, без изменений: 20"
    static QString summary(const Plan &plan);
};

} // namespace kv::bank
