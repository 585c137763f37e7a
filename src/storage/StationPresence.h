#pragma once
// Which workstations have a data root open right now. Each running program
// holds a shared lock on the byte of its computer code in a small file at
// the root; the lock goes away with the process, even when it crashes, so
// the marks never go stale. Names come from the computers table.
#include "PosixFile.h"

#include <QString>
#include <QStringList>

namespace kv::storage {

class StationPresence {
public:
    static constexpr const char *kFileName = "kamvel.stations";

    // Marks this process as station `id` on the root until destroyed or
    // announced again. Failing to mark is not fatal: it only makes the
    // station invisible to others' checks.
    void announce(const QString &root, int id);
    int id() const { return id_; }

    // Names of the stations other than ownId (0: none is ours) that have
    // the root open, in the computers table's order.
    static QStringList othersOn(const QString &root, int ownId);

private:
    kv::dbf::PosixFile file_;
    int id_ = 0;
};

} // namespace kv::storage
