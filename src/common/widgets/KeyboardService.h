#pragma once
// Keyboard layout and lock keys through XKB. Everything here works only
// when the session runs under X11; elsewhere the calls do nothing and
// report false.
#include <QString>
#include <QStringList>

namespace kv::common {

class KeyboardService {
public:
    enum class Layout { Russian, English };

    // True when an X11 display is at hand.
    static bool available();
    // Locks the keyboard group of the first layout of that language;
    // false when there is none or no X11.
    static bool switchTo(Layout layout);
    // The index of the current group, or -1 without X11.
    static int currentGroup();
    // The names of the configured groups ("English (US)", "Russian", ...).
    static QStringList groupNames();

    static bool numLock();
    static bool setNumLock(bool on);
    static bool capsLock();
    static bool setCapsLock(bool on);

    // The group for a language among group names, or -1: a name beginning
    // with "Russian", or with "English" ("English (US)" preferred). When
    // no name matches, the symbols description ("pc+us+ru:2+...") is read:
    // "ru" or "us" and its group number.
    static int groupFor(Layout layout, const QStringList &names, const QString &symbols = QString());
};

} // namespace kv::common
