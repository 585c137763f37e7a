#include "LangRuntime.h"

#include "OutputTables.h"
#include "ResultMatrices.h"
#include "TDMform.h"

#include <QDir>

namespace kv::lang {

LangRuntime &LangRuntime::instance()
{
    static LangRuntime runtime;
    return runtime;
}

LangRuntime::LangRuntime()
    : tables_(std::make_unique<OutputTables>()), matrices_(std::make_unique<ResultMatrices>())
{
}

LangRuntime::~LangRuntime() = default;

QString LangRuntime::root() const
{
    if (dataModule_)
        return dataModule_->root();
    return root_.isEmpty() ? QDir::currentPath() : root_;
}

kv::dbf::Table *LangRuntime::registeredTable(const QString &name) const
{
    if (!dataModule_)
        return nullptr;
    const QString upper = name.toUpper();
    for (const auto &entry : dataModule_->dbSet()) {
        if (entry.name.toUpper() == upper || entry.name2.toUpper() == upper)
            return entry.table;
    }
    return nullptr;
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
