#pragma once
// Finding an open child window again instead of opening it twice. A
// journal is known by its kind and an extra text (for payment orders the
// own organisation's key); other single windows by the beginning of their
// window name, with a key compared only for "FORMPP" and "FORMCOLUMNS".
#include <QString>
#include <vector>

namespace kv::app {

struct ChildInfo {
    QString windowName; // object name, e.g. "FORMSET1"
    QString kind; // journal kind ("PP", "ORG", ...), "" for other windows
    QString extra; // the journal's extra text
    QString key; // the window's own key
};

class ChildLookup {
public:
    // Index of the journal of that kind and extra text, or -1.
    static int findJournal(const std::vector<ChildInfo> &children, const QString &kind, const QString &extra);
    // Index of the window whose name begins with `prefix`, or -1. With a
    // key asked for, only "FORMPP" and "FORMCOLUMNS" windows whose own key
    // equals it are found; any other window looked up with a key is not.
    static int findWindow(
        const std::vector<ChildInfo> &children, const QString &prefix, const QString &key = QString());
};

} // namespace kv::app
