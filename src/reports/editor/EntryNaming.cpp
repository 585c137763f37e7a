/*
 * Makes the names and default values of new list entries.
 */
#include "EntryNaming.h"

namespace kv::reports {

QString EntryNaming::newName(const QStringList &names)
{
    const QString base = QStringLiteral("Новый");
    // With "Новый1" and "Новый3" taken, the result is "Новый2". If all 255 are taken, plain
    // "Новый" is returned even if that name is taken too.
    for (int n = 1; n <= 255; ++n) {
        const QString candidate = base + QString::number(n);
        if (!names.contains(candidate))
            return candidate;
    }
    return base;
}

InfoColumn EntryNaming::newField(const std::vector<InfoColumn> &existing)
{
    QStringList names;
    for (const InfoColumn &c : existing)
        names << c.name;
    InfoColumn c;
    c.name = newName(names);
    // A new field or parameter is numeric, with length 10 and no decimals; a parameter's message
    // starts out as its name.
    c.type = QStringLiteral("N");
    c.len = 10;
    c.dec = 0;
    return c;
}

InfoParm EntryNaming::newParm(const std::vector<InfoParm> &existing)
{
    QStringList names;
    for (const InfoParm &p : existing)
        names << p.name;
    InfoParm p;
    p.name = newName(names);
    p.msg = p.name;
    p.type = QStringLiteral("N");
    p.len = 10;
    p.dec = 0;
    return p;
}

} // namespace kv::reports
