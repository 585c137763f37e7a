/*
 * Turns a field of the table's current record into the text a list cell shows. Looked-up names are
 * cached by reference, field and value, so a code repeated down a list costs one data-module call
 * until forget() empties the cache.
 */
#include "JournalCellText.h"

#include "TDMform.h"

#include "Table.h"

namespace kv::docs {

QString JournalCellText::text(const kv::dbf::Table &table, const InfoList &column)
{
    const int index = table.fieldIndex(column.fieldName);
    if (index < 0)
        return QString();
    if (column.fieldType == QLatin1Char('L'))
        return table.text(index) == QLatin1String("T") ? QStringLiteral("X") : QString();
    const QString value = table.text(index);
    if (!isLookup(column))
        return value;
    return lookup(column, value);
}

QString JournalCellText::lookup(const InfoList &column, const QString &value)
{
    const QString key = column.sprav + QChar(0x1f) + column.fieldName + QChar(0x1f) + value;
    const auto it = names_.constFind(key);
    if (it != names_.constEnd())
        return *it;
    QString name;
    const bool numeric = column.fieldType == QLatin1Char('N');
    if (column.sprav == QStringLiteral("ОРГ"))
        name = dm_.GetOrg(value.toLongLong());
    else if (column.sprav == QStringLiteral("БАНК"))
        name = dm_.GetBank(value.toLongLong());
    else if (numeric)
        name = dm_.TableGetSprav(column.fieldName, value.toLongLong());
    else
        name = dm_.TableGetSpravC(column.fieldName, value);
    // The trimmed name is cached even when it is empty, so a code with no entry is not looked up
    // again.
    names_.insert(key, name.trimmed());
    return name.trimmed();
}

} // namespace kv::docs
