/*
 * Reads and changes the X11 keyboard state through XKB: the layout group, Num Lock and Caps Lock.
 * Each call looks up the running Qt application's display anew and returns false, -1 or an empty
 * list when there is none. switchTo reads the group names and the symbols string with readNames,
 * lets groupFor pick the group of the wanted layout and locks that group.
 */
#include "KeyboardService.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QtGui/qguiapplication_platform.h>

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace kv::common {

namespace {

Display *display()
{
#if QT_CONFIG(xcb)
    // Without an X11 application interface, or in a Qt built without xcb, there is no display, and
    // every public call returns its failure value.
    if (auto *app = qGuiApp) {
        if (auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>())
            return x11->display();
    }
#endif
    return nullptr;
}

struct Names {
    QStringList groups;
    QString symbols;
};

Names readNames(Display *dpy)
{
    Names names;
    XkbDescPtr desc = XkbAllocKeyboard();
    if (!desc)
        return names;
    // Controls are fetched for num_groups, and names for the group atoms and the symbols atom;
    // when a request fails, nothing is read and both results stay empty.
    if (XkbGetControls(dpy, XkbGroupsWrapMask, desc) == Success
        && XkbGetNames(dpy, XkbSymbolsNameMask | XkbGroupNamesMask, desc) == Success && desc->names) {
        const int count = desc->ctrls ? desc->ctrls->num_groups : 0;
        for (int i = 0; i < count && i < XkbNumKbdGroups; ++i) {
            char *name = desc->names->groups[i] ? XGetAtomName(dpy, desc->names->groups[i]) : nullptr;
            // An unnamed group adds an empty string, so list positions stay equal to group
            // numbers.
            names.groups << (name ? QString::fromUtf8(name) : QString());
            if (name)
                XFree(name);
        }
        if (desc->names->symbols) {
            if (char *symbols = XGetAtomName(dpy, desc->names->symbols)) {
                names.symbols = QString::fromUtf8(symbols);
                XFree(symbols);
            }
        }
    }
    // Once allocated, the description is freed on every path, together with what the requests
    // filled in.
    XkbFreeKeyboard(desc, 0, True);
    return names;
}

bool lockedModifier(unsigned mask)
{
    Display *dpy = display();
    if (!dpy || !mask)
        return false;
    XkbStateRec state;
    if (XkbGetState(dpy, XkbUseCoreKbd, &state) != Success)
        return false;
    return (state.locked_mods & mask) != 0;
}

bool lockModifier(unsigned mask, bool on)
{
    Display *dpy = display();
    if (!dpy || !mask)
        return false;
    // Only the bits in mask change: they are set to mask to lock and to 0 to unlock. XSync waits
    // until the server has handled the request.
    const bool ok = XkbLockModifiers(dpy, XkbUseCoreKbd, mask, on ? mask : 0);
    XSync(dpy, False);
    return ok;
}

unsigned numLockMask()
{
    Display *dpy = display();
    // Gives 0 when no modifier carries Num_Lock, which lockedModifier and lockModifier then treat
    // as failure.
    return dpy ? XkbKeysymToModifiers(dpy, XK_Num_Lock) : 0;
}

} // namespace

bool KeyboardService::available()
{
    return display() != nullptr;
}

int KeyboardService::groupFor(Layout layout, const QStringList &names, const QString &symbols)
{
    const QString prefix = layout == Layout::Russian ? QStringLiteral("Russian") : QStringLiteral("English");
    int found = -1;
    for (int i = 0; i < names.size(); ++i) {
        // Group names match by prefix, so "Russian (phonetic)" counts as Russian. For English, an
        // exact "English (US)" wins over earlier matches; otherwise the first match is taken.
        if (!names[i].startsWith(prefix, Qt::CaseInsensitive))
            continue;
        if (layout == Layout::English && names[i].compare(QStringLiteral("English (US)"), Qt::CaseInsensitive) == 0)
            return i;
        if (found < 0)
            found = i;
    }
    if (found >= 0)
        return found;
    // "pc+us+ru:2+inet(evdev)": layouts in order, a ":n" giving the group.
    const QString code = layout == Layout::Russian ? QStringLiteral("ru") : QStringLiteral("us");
    const QStringList parts = symbols.split(QLatin1Char('+'));
    int group = 0;
    for (const QString &part : parts) {
        // A part is a layout code, an optional variant in brackets and an optional ":n". Parts
        // that do not match, and pc, inet and evdev, are skipped without taking a group.
        static const QRegularExpression re(QStringLiteral("^([a-z]+)(\\([^)]*\\))?(?::(\\d))?$"));
        const auto m = re.match(part);
        if (!m.hasMatch() || m.captured(1) == QLatin1String("pc") || m.captured(1) == QLatin1String("inet")
            || m.captured(1) == QLatin1String("evdev"))
            continue;
        // Without ":n", a layout takes the group after the previous one. In
        // "pc+us+ru:2+inet(evdev)", us gets group 1 and ru group 2, so Russian gives index 1.
        const int g = m.captured(3).isEmpty() ? group + 1 : m.captured(3).toInt();
        if (m.captured(1) == code)
            return g - 1;
        group = g;
    }
    return -1;
}

bool KeyboardService::switchTo(Layout layout)
{
    Display *dpy = display();
    if (!dpy)
        return false;
    const Names names = readNames(dpy);
    const int group = groupFor(layout, names.groups, names.symbols);
    if (group < 0)
        return false;
    // The group is locked on the core keyboard, and XSync flushes the request before the result is
    // returned.
    const bool ok = XkbLockGroup(dpy, XkbUseCoreKbd, unsigned(group));
    XSync(dpy, False);
    return ok;
}

int KeyboardService::currentGroup()
{
    Display *dpy = display();
    if (!dpy)
        return -1;
    XkbStateRec state;
    return XkbGetState(dpy, XkbUseCoreKbd, &state) == Success ? int(state.group) : -1;
}

QStringList KeyboardService::groupNames()
{
    Display *dpy = display();
    return dpy ? readNames(dpy).groups : QStringList();
}

bool KeyboardService::numLock()
{
    return lockedModifier(numLockMask());
}
bool KeyboardService::setNumLock(bool on)
{
    return lockModifier(numLockMask(), on);
}
bool KeyboardService::capsLock()
{
    // Caps Lock is the core Lock modifier, so it needs no lookup as Num Lock does.
    return lockedModifier(LockMask);
}
bool KeyboardService::setCapsLock(bool on)
{
    return lockModifier(LockMask, on);
}

} // namespace kv::common
