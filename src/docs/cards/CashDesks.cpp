/*
 * Packs the cash desk names to the front and pads them with empty texts, e.g. {"A", "", "B"} gives
 * {"A", "B", "", "", ""}.
 */
#include "CashDesks.h"

namespace kv::docs {

QStringList CompactCashDesks(const QStringList &names)
{
    QStringList out;
    for (const QString &name : names.mid(0, kCashDeskCount))
        if (!name.trimmed().isEmpty())
            out << name;
    while (out.size() < kCashDeskCount)
        out << QString();
    return out;
}

} // namespace kv::docs
