/*
 * Holds the fixed list of SET option names and looks a written word up in it; the list is built
 * once, on first use, and find scans it in list order.
 */
#include "TSet.h"

#include "NameRule.h"

namespace kv::lang::SetOptions {

const std::vector<TSet> &options()
{
    static const std::vector<TSet> list = {
        {QStringLiteral("DATE")},
        {QStringLiteral("ESCAPE")},
        {QStringLiteral("DECIMALS")},
        {QStringLiteral("EXACT")},
        {QStringLiteral("SECONDS")},
        {QStringLiteral("CENTURE")},
        {QStringLiteral("DEFAULT")},
        {QStringLiteral("FIXED")},
        {QStringLiteral("HOURS")},
        {QStringLiteral("CLEAR")},
        {QStringLiteral("TALK")},
    };
    return list;
}

// The first option in list order whose name the word matches by matchesName wins; no match gives a
// null QString.
QString find(const QString &upperWord)
{
    for (const TSet &option : options()) {
        if (matchesName(upperWord, option.name))
            return option.name;
    }
    return QString();
}

} // namespace kv::lang::SetOptions
