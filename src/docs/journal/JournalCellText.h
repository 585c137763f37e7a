#pragma once
// The text a list cell shows for a field of the current record: logical
// fields "X" or nothing, codes with the reference flag the looked-up name
// (organisation, bank, or the unified-reference entry of the field's list),
// everything else the field as the engine gives it.
#include "InfoList.h"

#include <QHash>
#include <QString>

namespace kv::dbf {
class Table;
}
namespace kv::storage {
class TDMform;
}

namespace kv::docs {

class JournalCellText {
public:
    explicit JournalCellText(kv::storage::TDMform &dm)
        : dm_(dm)
    {
    }

    QString text(const kv::dbf::Table &table, const InfoList &column);
    // Looked-up names are remembered until the list is read anew.
    void forget() { names_.clear(); }

    static bool isLookup(const InfoList &column) { return column.useSprav && !column.sprav.isEmpty(); }

private:
    QString lookup(const InfoList &column, const QString &value);

    kv::storage::TDMform &dm_;
    QHash<QString, QString> names_; // sprav + '\x1f' + field + '\x1f' + value -> name
};

} // namespace kv::docs
