#pragma once
// The engine's seek settings (soft seek, exact comparison) are process-wide:
// a lookup that needs its own sets them for its lifetime and gives the
// previous ones back however it ends.
#include "EngineSettings.h"

namespace kv::storage {

class SeekSettings {
public:
    SeekSettings(bool soft, bool exact)
        : saved_(kv::dbf::EngineSettings::instance())
    {
        kv::dbf::EngineSettings::instance().softSeek = soft;
        kv::dbf::EngineSettings::instance().exact = exact;
    }
    ~SeekSettings() { kv::dbf::EngineSettings::instance() = saved_; }
    SeekSettings(const SeekSettings &) = delete;
    SeekSettings &operator=(const SeekSettings &) = delete;

    // An exact seek: soft seek off, the comparison as it is now.
    static SeekSettings exactSeek() { return SeekSettings(false, kv::dbf::EngineSettings::instance().exact); }

private:
    kv::dbf::EngineSettings saved_;
};

} // namespace kv::storage
