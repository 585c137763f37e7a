/*
 * Maps the names programs use to table cursors of their own: five areas, each known by a Latin and
 * a Cyrillic name, opened lazily through the data module's services. find tries each area only
 * once and swallows a failed open, while orders and banks reopen whenever their table is closed
 * and let errors through.
 */
#include "WorkAreas.h"

#include "BankService.h"
#include "OrderService.h"
#include "OrganisationService.h"
#include "TDMform.h"

#include <stdexcept>

namespace kv::lang {

WorkAreas::WorkAreas(kv::storage::TDMform *dm)
    : dm_(dm)
    , areas_ {{
          {"PP", "ПП", Kind::Orders, {}},
          {"SETUP", "SET", Kind::Settings, {}},
          {"PARM", "PRM", Kind::Parameters, {}},
          {"ORG", "ОРГ", Kind::Organisations, {}},
          {"BANK", "БАНК", Kind::Banks, {}},
      }}
{
}

void WorkAreas::open(Area &a)
{
    // Marked before opening, so that find does not retry a failed open on every field read.
    a.tried = true;
    switch (a.kind) {
    case Kind::Orders:
        dm_->orders().openCursor(a.table);
        break;
    case Kind::Settings:
        dm_->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("ZSETUP"), QString(), a.table);
        break;
    case Kind::Parameters:
        // No table of this system stands behind the name: its fields read
        // as those of a table that is not open.
        break;
    case Kind::Organisations:
        dm_->organisations().openCursor(a.table);
        break;
    case Kind::Banks:
        dm_->banks().openCursor(a.table);
        break;
    }
}

WorkAreas::Area &WorkAreas::area(Kind kind)
{
    for (Area &a : areas_)
        if (a.kind == kind)
            return a;
    throw std::logic_error("no such work area");
}

kv::dbf::Table *WorkAreas::find(const QString &name)
{
    if (!dm_)
        return nullptr;
    const QString upper = name.toUpper();
    for (Area &a : areas_) {
        // Both names are compared upper-cased, so "пп", "ПП" and "pp" all name the orders.
        if (upper != QString::fromUtf8(a.name) && upper != QString::fromUtf8(a.name2))
            continue;
        if (!a.tried) {
            try {
                open(a);
            } catch (const std::exception &) {
                a.table.close();
            }
        }
        return &a.table;
    }
    return nullptr;
}

kv::dbf::Table &WorkAreas::opened(Kind kind)
{
    Area &a = area(kind);
    if (!a.table.isOpen())
        open(a);
    return a.table;
}

kv::dbf::Table &WorkAreas::orders()
{
    return opened(Kind::Orders);
}

kv::dbf::Table &WorkAreas::banks()
{
    return opened(Kind::Banks);
}

} // namespace kv::lang
