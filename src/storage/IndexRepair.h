#pragma once
// Rebuilds the structural index of a table from the catalogue's tags:
// automatically when opening the index fails, and on request for a list of
// tables. Progress goes to the data module's listener.
#include <QString>
#include <vector>

namespace kv::dbf {
class Table;
}

namespace kv::storage {

class TDMform;

// A table of the repair list: name, tag to open with, caption, table object.
struct InfoFiles {
    QString name;
    QString tag;
    QString caption;
    kv::dbf::Table *table = nullptr;
};

class IndexRepair {
public:
    explicit IndexRepair(TDMform &dm)
        : dm_(dm)
    {
    }

    // Rebuilds every tag of the table and leaves it open, shared, with the
    // tag current. Throws DbfError (Locked) when another process holds the
    // table: nothing is deleted then.
    void repair(const QString &dir, const QString &name, kv::dbf::Table &table, const QString &tag);

    // The tables the repair window offers, in order.
    static std::vector<InfoFiles> repairList(TDMform &dm);
    // Deletes and rebuilds the indexes of the given tables (closing the data
    // module's tables first and reopening them at the end).
    void repairTables(const std::vector<InfoFiles> &files);

    // Words after "Восстановление " in the progress window's caption.
    static QString description(const QString &table);

private:
    TDMform &dm_;
};

} // namespace kv::storage
