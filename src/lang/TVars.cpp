/*
 * Keeps a store's named values in a vector, so an index stays valid because entries are only ever
 * appended, and tracks one current store in a file-level pointer that the destructor clears.
 */
#include "TVars.h"

namespace kv::lang {

namespace {
TVars *g_current = nullptr;
}

TVars::~TVars()
{
    // A store destroyed while current must not stay reachable.
    if (g_current == this)
        g_current = nullptr;
}

// Replaces the first variable of the upper-cased name in place and keeps its index; otherwise
// appends, so set("x", v) on an empty store returns 0.
int TVars::set(const QString &name, const Value &value)
{
    const QString upper = name.toUpper();
    const int index = indexOf(upper);
    if (index >= 0) {
        vars_[size_t(index)].value = value;
        return index;
    }
    vars_.push_back({upper, value});
    return count() - 1;
}

// A duplicate name added here is reachable only by its index, because indexOf returns the first
// match.
int TVars::add(const QString &name, const Value &value)
{
    vars_.push_back({name.toUpper(), value});
    return count() - 1;
}

int TVars::indexOf(const QString &upperName) const
{
    for (size_t i = 0; i < vars_.size(); ++i) {
        if (vars_[i].name == upperName)
            return int(i);
    }
    return -1;
}

TVars *TVars::current()
{
    return g_current;
}

void TVars::setCurrent(TVars *store)
{
    g_current = store;
}

} // namespace kv::lang
