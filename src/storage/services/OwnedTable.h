#pragma once
// One table handle that a service owns. It opens through the data module's
// open service on first use (so a broken index is repaired as everywhere),
// and afterwards only its order is set again.
#include "Table.h"

#include <QString>

namespace kv::storage {

class TDMform;

class OwnedTable {
public:
    OwnedTable(TDMform &dm, QString name, QString tag);

    // The open table in the order of its tag. Throws MissingTableError for a
    // missing file and the engine's errors as the open service does.
    kv::dbf::Table &get();
    // Opens the same table into a handle of the caller's, in the owned
    // handle's tag or in another.
    void openInto(kv::dbf::Table &handle) const { openInto(handle, tag_); }
    void openInto(kv::dbf::Table &handle, const QString &tag) const;
    void close() { table_.close(); }

private:
    TDMform &dm_;
    QString name_, tag_;
    kv::dbf::Table table_;
};

} // namespace kv::storage
