/*
 * Wraps one table, by name and tag, for a service; each get() and openInto() goes through the data
 * module's OpenApDBF with the DBF folder.
 */
#include "OwnedTable.h"

#include "TDMform.h"

namespace kv::storage {

OwnedTable::OwnedTable(TDMform &dm, QString name, QString tag)
    : dm_(dm)
    , name_(std::move(name))
    , tag_(std::move(tag))
{
}

void OwnedTable::openInto(kv::dbf::Table &handle, const QString &tag) const
{
    dm_.OpenApDBF(QStringLiteral("DBF"), name_, tag, handle);
}

kv::dbf::Table &OwnedTable::get()
{
    dm_.OpenApDBF(QStringLiteral("DBF"), name_, tag_, table_);
    return table_;
}

} // namespace kv::storage
