#pragma once
// The column-list text kept in FORMS.LIST: one line a shown column, in
// display order, such as
//   Name="NUM", Caption="Номер", Width=60, Sprav="", UseSprav=false, ReadOnly=true, Fixed=false;
#include "InfoList.h"

#include <QString>
#include <functional>
#include <vector>

namespace kv::dbf {
class Table;
}

namespace kv::docs {

class ColumnListText {
public:
    // Type letter of a field of the kind's table; a null QChar when the
    // table has no such field.
    using FieldTypeLookup = std::function<QChar(const QString &fieldName)>;

    // The lookup over an open table's fields. The table must outlive it.
    static FieldTypeLookup fieldsOf(const kv::dbf::Table &table);

    static QString encodeLine(const InfoList &column);
    // The lines joined by "\r\n".
    static QString encode(const std::vector<InfoList> &columns);

    // Every line whose Name is a field of the table, in order; blank lines
    // and lines naming a missing field are skipped. Never throws.
    static std::vector<InfoList> decode(
        const QString &text, const QString &kind, const FieldTypeLookup &typeOf, const QString &listId = QString());
};

} // namespace kv::docs
