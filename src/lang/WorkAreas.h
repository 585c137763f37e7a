#pragma once
// The tables a run's programs reach by name (ПП->NUM, ORG.NAME and the
// like): the payment orders, the settings, the parameters, the
// organisations and the banks. Each run has cursors of its own, opened
// through the data module's services the first time a program or the
// report engine asks for them, so that runs never move each other's
// records.
#include "Table.h"

#include <QString>
#include <array>

namespace kv::storage {
class TDMform;
}

namespace kv::lang {

class WorkAreas {
public:
    explicit WorkAreas(kv::storage::TDMform *dm);
    WorkAreas(const WorkAreas &) = delete;
    WorkAreas &operator=(const WorkAreas &) = delete;

    // The table of a name ("PP" or "ПП", letter case ignored), or null for
    // an unknown name. A table that cannot be opened stays closed: reading
    // its fields reports it as not open.
    kv::dbf::Table *find(const QString &name);
    // The orders and the banks on their code order, opened when they are
    // not yet; throws the data module's errors when a table cannot be
    // opened.
    kv::dbf::Table &orders();
    kv::dbf::Table &banks();

private:
    enum class Kind { Orders, Settings, Parameters, Organisations, Banks };
    struct Area {
        const char *name;
        const char *name2;
        Kind kind;
        kv::dbf::Table table;
        bool tried = false;
    };
    void open(Area &area);
    Area &area(Kind kind);
    kv::dbf::Table &opened(Kind kind);

    kv::storage::TDMform *dm_;
    std::array<Area, 5> areas_;
};

} // namespace kv::lang
