/*
 * Carries the algorithm language's host requests to the windowing side: a plain message with an OK
 * button, sound playback, and reading or setting the Num Lock and Caps Lock states. The Insert key
 * always reads as off, and setting it does nothing.
 */
#include "ShellLangHost.h"

#include "KeyboardService.h"
#include "MessageButtons.h"
#include "SoundPlayer.h"
#include "TfRgnDialog.h"

namespace kv::app {

using namespace kv::common;

void ShellLangHost::showMessage(const QString &text)
{
    TfRgnDialog(MsgKind::Plain, text, int(MsgButton::Ok)).run();
}

bool ShellLangHost::playSound(const QString &path)
{
    return PlaySoundFile(path);
}

bool ShellLangHost::lockKeyOn(LockKey key)
{
    switch (key) {
    case LockKey::NumLock:
        return KeyboardService::numLock();
    case LockKey::CapsLock:
        return KeyboardService::capsLock();
    case LockKey::Insert:
        break;
    }
    return false;
}

void ShellLangHost::setLockKey(LockKey key, bool on)
{
    if (key == LockKey::NumLock)
        KeyboardService::setNumLock(on);
    else if (key == LockKey::CapsLock)
        KeyboardService::setCapsLock(on);
}

} // namespace kv::app
