/*
 * The constructor builds the work areas over the given data module, along with empty output tables
 * and result matrices. analyzerCreated and reportRunStarted later empty parts of this shared state
 * at the points a run reaches them. Table lookups check the names callers registered first,
 * compared upper-cased, and only then the work areas.
 */
#include "LangRuntime.h"

#include "OutputTables.h"
#include "ResultMatrices.h"
#include "TDMform.h"
#include "WorkAreas.h"

#include <QDir>

namespace kv::lang {

LangRuntime::LangRuntime(kv::storage::TDMform *dm, int ownOrganisation, LangHost *host)
    : dataModule_(dm)
    , host_(host)
    , ownOrg_(ownOrganisation)
    , workAreas_(std::make_unique<WorkAreas>(dm))
    , tables_(std::make_unique<OutputTables>())
    , matrices_(std::make_unique<ResultMatrices>())
{
}

LangRuntime::~LangRuntime() = default;

void LangRuntime::setDataModule(kv::storage::TDMform *dm)
{
    dataModule_ = dm;
    // The work areas are rebuilt over the new module; the unique_ptr destroys the old object.
    workAreas_ = std::make_unique<WorkAreas>(dm);
}

QString LangRuntime::root() const
{
    if (dataModule_)
        return dataModule_->root();
    // The data module's root always wins; the root set here is used only without a module.
    return root_.isEmpty() ? QDir::currentPath() : root_;
}

kv::dbf::Table *LangRuntime::registeredTable(const QString &name) const
{
    const QString upper = name.toUpper();
    for (const auto &[extra, table] : extraTables_)
        if (extra == upper)
            return table;
    return workAreas_->find(name);
}

void LangRuntime::registerExtraTable(const QString &name, kv::dbf::Table *table)
{
    const QString upper = name.toUpper();
    // Any earlier entry of the same name is removed first, so a name maps to at most one table and
    // a null table just removes it.
    std::erase_if(extraTables_, [&](const auto &e) { return e.first == upper; });
    if (table)
        extraTables_.emplace_back(upper, table);
}

void LangRuntime::analyzerCreated()
{
    files_.clear();
    tables_->clear();
}

void LangRuntime::reportRunStarted()
{
    matrices_->clear();
    markedOrgs_.clear();
}

} // namespace kv::lang
