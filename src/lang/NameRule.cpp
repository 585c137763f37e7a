/*
 * Decides whether a written word names something, either exactly or as a beginning of at least
 * four letters.
 */
#include "NameRule.h"

namespace kv::lang {

bool matchesName(const QString &written, const QString &name)
{
    // An empty name matches nothing.
    if (name.isEmpty())
        return false;
    if (written == name)
        return true;
    // Names of four letters or fewer need an exact match.
    return name.size() > 4 && abbreviates(written, name);
}

bool abbreviates(const QString &written, const QString &keyword)
{
    return written.size() >= 4 && written.size() <= keyword.size() && keyword.startsWith(written);
}

} // namespace kv::lang
