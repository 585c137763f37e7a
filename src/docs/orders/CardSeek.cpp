#include "CardSeek.h"

#include "EngineSettings.h"
#include "Table.h"

namespace kv::docs {

bool CardSeek::byCode(kv::dbf::Table &table, int code)
{
    auto &settings = kv::dbf::EngineSettings::instance();
    const kv::dbf::EngineSettings saved = settings;
    settings.softSeek = false;
    const bool found = table.seek(QString::number(code).rightJustified(5, QLatin1Char(' ')));
    settings = saved;
    return found;
}

} // namespace kv::docs
