#pragma once
// Finding the FORMS record that holds the column list or the colour rules of
// a kind for a user. Every function leaves the table on the record found
// and returns its number, 0 when there is none.
#include <QString>
#include <cstdint>

namespace kv::dbf {
class Table;
}

namespace kv::docs {

class FormsLookup {
public:
    // The user's record of the kind with an empty list variant, failing
    // that the first such record of anybody.
    static uint32_t findColumnList(kv::dbf::Table &forms, const QString &kind, int user);
    // As findColumnList; a record of another user is first copied for this
    // user (ID, ID1, LIST, FORM, COLORS, PARMS) and the copy is returned.
    static uint32_t columnListForUser(kv::dbf::Table &forms, const QString &kind, int user);
    // The user's record of the kind, failing that the first of the kind.
    static uint32_t findColours(kv::dbf::Table &forms, const QString &kind, int user);
};

} // namespace kv::docs
