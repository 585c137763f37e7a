/*
 * Hands every caller the same EngineSettings object, created on the first call.
 */
#include "EngineSettings.h"

namespace kv::dbf {

EngineSettings &EngineSettings::instance()
{
    static EngineSettings settings;
    return settings;
}

} // namespace kv::dbf
