#pragma once
// Process-wide settings of the table engine (the xBase SET commands).
// They are read at the moment of use, so a switch takes effect at once.

namespace kv::dbf {

struct EngineSettings {
    bool exact = false; // SET EXACT: "=" on strings compares whole strings
    bool softSeek = false; // a failed seek stops on the next higher key
    bool deletedHidden = true; // SET DELETED ON: deleted records are skipped
    bool century = true; // dates shown with four-digit years

    static EngineSettings &instance();
};

} // namespace kv::dbf
