#pragma once
// The Russian message of an exception of the table engine or the data
// module, for showing as it is.
#include "DbfError.h"
#include "StorageErrors.h"

#include <QString>
#include <exception>

namespace kv::docs {

inline QString ErrorText(const std::exception &e)
{
    if (const auto *dbf = dynamic_cast<const kv::dbf::DbfError *>(&e))
        return dbf->message();
    if (const auto *missing = dynamic_cast<const kv::storage::MissingTableError *>(&e))
        return missing->message();
    return QString::fromUtf8(e.what());
}

} // namespace kv::docs
