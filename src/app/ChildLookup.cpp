#include "ChildLookup.h"

namespace kv::app {

int ChildLookup::findJournal(const std::vector<ChildInfo> &children, const QString &kind, const QString &extra)
{
    for (size_t i = 0; i < children.size(); ++i)
        if (!children[i].kind.isEmpty() && children[i].kind == kind && children[i].extra == extra)
            return int(i);
    return -1;
}

int ChildLookup::findWindow(const std::vector<ChildInfo> &children, const QString &prefix, const QString &key)
{
    const QString upper = prefix.toUpper();
    const bool keyed = upper == QLatin1String("FORMPP") || upper == QLatin1String("FORMCOLUMNS");
    if (!key.isEmpty() && !keyed)
        return -1;
    for (size_t i = 0; i < children.size(); ++i) {
        if (!children[i].windowName.toUpper().startsWith(upper))
            continue;
        if (!key.isEmpty() && children[i].key != key)
            continue;
        return int(i);
    }
    return -1;
}

} // namespace kv::app
