#pragma once
// What the algorithm language reaches on the windowing side: message
// boxes, sounds and the lock keys.
#include "LangHost.h"

namespace kv::app {

class ShellLangHost : public kv::lang::LangHost {
public:
    void showMessage(const QString &text) override;
    bool playSound(const QString &path) override;
    bool lockKeyOn(LockKey key) override;
    void setLockKey(LockKey key, bool on) override;
};

} // namespace kv::app
