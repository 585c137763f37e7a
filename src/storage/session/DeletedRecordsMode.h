#pragma once
// Whether the engine skips deleted records (SET DELETED), for the lifetime
// of a walk that needs its own; the previous setting comes back however
// the walk ends.
#include "EngineSettings.h"

namespace kv::storage {

class DeletedRecordsMode {
public:
    explicit DeletedRecordsMode(bool hidden)
        : saved_(kv::dbf::EngineSettings::instance().deletedHidden)
    {
        kv::dbf::EngineSettings::instance().deletedHidden = hidden;
    }
    ~DeletedRecordsMode() { kv::dbf::EngineSettings::instance().deletedHidden = saved_; }
    DeletedRecordsMode(const DeletedRecordsMode &) = delete;
    DeletedRecordsMode &operator=(const DeletedRecordsMode &) = delete;

    // Whether deleted records are skipped now.
    static bool hiddenNow() { return kv::dbf::EngineSettings::instance().deletedHidden; }

private:
    bool saved_;
};

} // namespace kv::storage
