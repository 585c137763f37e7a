#pragma once
// The table engine's settings a workstation works with between scoped
// changes: four-digit years, deleted records skipped, seeks exact and
// comparison not exact.
#include "EngineSettings.h"

namespace kv::storage {

struct EngineDefaults {
    static void apply()
    {
        auto &engine = kv::dbf::EngineSettings::instance();
        engine.century = true;
        engine.deletedHidden = true;
        engine.softSeek = false;
        engine.exact = false;
    }
};

} // namespace kv::storage
