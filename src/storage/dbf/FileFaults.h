#pragma once
// Disk failures on purpose, for tests of what a failed write leaves behind.
// While a plan is armed on a thread, every change the file layer makes on
// that thread (a write, a truncation, a sync) is counted, and the one
// numbered `failAt` fails as a full or failing disk would make it fail;
// with `persistent` every later change fails too, as on a disk that stays
// full. Nothing is armed in the program itself.
#include <cstdint>

namespace kv::dbf {

class FileFaults {
public:
    enum class Change { Write, Truncate, Sync };

    struct Plan {
        uint64_t failAt = 0; // 1-based; 0 fails nothing and only counts
        int error = 28; // ENOSPC
        bool persistent = true;
        uint64_t changes = 0; // counted so far
        uint64_t faults = 0; // made so far
    };

    // Arms a plan on this thread for the life of the scope.
    class Scope {
    public:
        explicit Scope(Plan &plan);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        Plan *previous_;
    };

    // Called by the file layer before each change: the error to report
    // instead of making it, or 0 to go on.
    static int before(Change change);
};

} // namespace kv::dbf
