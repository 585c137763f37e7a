/*
 * Walks SYSFILE in natural record order and keeps the trimmed NAME and the record number of each
 * record whose SHOW_MENU is true.
 */
#include "ReferenceSections.h"

#include "Table.h"

namespace kv::app {

std::vector<ReferenceSection> ReadReferenceSections(kv::dbf::Table &t)
{
    std::vector<ReferenceSection> out;
    t.setNaturalOrder();
    for (bool ok = t.first(); ok; ok = t.next())
        if (t.logical(QStringLiteral("SHOW_MENU")))
            out.push_back({t.text(QStringLiteral("NAME")).trimmed(), t.recNo()});
    return out;
}

} // namespace kv::app
