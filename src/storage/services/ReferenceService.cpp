/*
 * Finds entries of the shared reference by list and number or by list and code. It builds the
 * padded keys its two tags expect and sets the engine's seek mode only for each lookup. Lookups
 * share one owned handle, and the last one leaves its order set.
 */
#include "ReferenceService.h"

#include "SeekSettings.h"

namespace kv::storage {

namespace {

QString listKey(const QString &list)
{
    // Pads or cuts the list name to 15 characters: "VID" becomes "VID" followed by twelve spaces.
    return list.leftJustified(15, QLatin1Char(' '), true);
}

} // namespace

void ReferenceService::openCursor(kv::dbf::Table &handle, const QString &tag)
{
    table_.openInto(handle, tag);
}

QString ReferenceService::nameAt(const QString &tag, const QString &key)
{
    kv::dbf::Table &t = table_.get();
    t.setOrder(tag);
    return t.seek(key) ? t.text(QStringLiteral("NAME")).trimmed() : QString();
}

QString ReferenceService::nameByNumber(const QString &list, qint64 number)
{
    if (number == 0)
        return QString();
    const SeekSettings exact = SeekSettings::exactSeek();
    // The number is right-justified to 3 without cutting: list "VID" and number 7 give "VID",
    // twelve spaces, then "  7".
    return nameAt(kNumberTag, listKey(list) + QString::number(number).rightJustified(3, QLatin1Char(' ')));
}

QString ReferenceService::nameByCode(const QString &list, const QString &code)
{
    if (code.trimmed().isEmpty())
        return QString();
    const SeekSettings exact(false, true);
    return nameAt(kCodeTag, listKey(list) + code.leftJustified(20, QLatin1Char(' '), true));
}

std::vector<ReferenceService::Entry> ReferenceService::entriesByCode(const QString &list)
{
    std::vector<Entry> entries;
    kv::dbf::Table &t = table_.get();
    t.setOrder(kCodeTag);
    const QString key = listKey(list);
    t.setRange(key, key);
    try {
        for (bool ok = t.first(); ok; ok = t.next())
            entries.push_back({t.integer(QStringLiteral("NPP")), t.text(QStringLiteral("CODC")).trimmed(),
                t.text(QStringLiteral("NAME")).trimmed()});
    } catch (...) {
        t.clearRange();
        throw;
    }
    // The range is cleared on both paths so that later lookups on the handle are not limited to
    // this list.
    t.clearRange();
    return entries;
}

} // namespace kv::storage
