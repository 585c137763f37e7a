#pragma once
// The engine reads its seek settings (soft seek, exact comparison) at the
// moment of use. Nothing sets them for good: a lookup or a list that needs
// its own sets them for its lifetime and gives the previous ones back
// however it ends, so that every other part sees the workstation's
// defaults (EngineDefaults).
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
    // A soft seek: a failed seek stops on the next higher key, the
    // comparison as it is now.
    static SeekSettings softSeek() { return SeekSettings(true, kv::dbf::EngineSettings::instance().exact); }
    // The journals' lists: soft seek, exact comparison off.
    static SeekSettings listSeek() { return SeekSettings(true, false); }

private:
    kv::dbf::EngineSettings saved_;
};

} // namespace kv::storage
