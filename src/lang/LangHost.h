#pragma once
// What the language needs from the windowing side: message boxes, sounds
// and the lock keys. The application implements it; without one, messages
// are dropped and the keys read as off.
#include <QString>

namespace kv::lang {

class LangHost {
public:
    enum class LockKey { CapsLock, NumLock, Insert };

    virtual ~LangHost() = default;
    // A plain message box (field read failures, SHOWMESSAGE).
    virtual void showMessage(const QString &text) { (void)text; }
    // Plays a wave file; false when it cannot.
    virtual bool playSound(const QString &path)
    {
        (void)path;
        return false;
    }
    virtual bool lockKeyOn(LockKey key)
    {
        (void)key;
        return false;
    }
    virtual void setLockKey(LockKey key, bool on)
    {
        (void)key;
        (void)on;
    }
};

} // namespace kv::lang
