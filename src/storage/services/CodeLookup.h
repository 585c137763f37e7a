#pragma once
// Lookups by code in the tables keyed "str(COD,5)" (organisations, banks):
// an exact seek whatever the process-wide seek settings are, and the names
// a record shows.
#include <QString>

namespace kv::dbf {
class Table;
}

namespace kv::storage {

// The table on the record of that code, or false.
bool SeekCode(kv::dbf::Table &table, qint64 code);
// NAME, or with shortName NAME_SHORT when it is not blank.
QString RecordName(const kv::dbf::Table &table, bool shortName);

} // namespace kv::storage
