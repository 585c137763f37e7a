/*
 * Works out the next document number or reference code by opening a fresh cursor through the
 * RecordStore for each call. It takes the last key in the relevant order and adds one. The cursor
 * is released when the call returns.
 */
#include "NumberingService.h"

#include "CodeKey.h"
#include "RecordStore.h"

namespace kv::storage {

QString NumberingService::nextNumber(const QString &kind, int ownOrg, int year, const QString &cashId)
{
    const auto table = records_.open(kind, kind + QLatin1Char('1'));
    // Own organisation 7 gives "    7", followed by the year right-aligned in 4.
    const QString prefix = CodeKey(ownOrg) + QString::number(year).rightJustified(4, QLatin1Char(' '));
    table->setRange(prefix, prefix);
    // Cash documents: the last one of the cash desk, walking back from the
    // organisation's and year's last.
    QString id = cashId;
    // Quotes are dropped from the desk id before it is compared with the start of ID.
    id.remove(QLatin1Char('"'));
    const bool perDesk = kind == QLatin1String("KASSA");
    bool found = table->last();
    // Only KASSA walks back, until a record's ID starts with the desk id. An empty id matches at
    // once and gives the last record.
    while (found && perDesk && !table->value(QStringLiteral("ID")).toString().startsWith(id))
        found = table->prev();
    // With no record the number is 1; a last NUM of 41 gives "        42", right-aligned in 10.
    const int number = found ? int(table->value(QStringLiteral("NUM")).toLongLong()) + 1 : 1;
    return QString::number(number).rightJustified(10, QLatin1Char(' '));
}

int NumberingService::nextCode(const QString &tableName)
{
    const QString lower = tableName.toLower();
    QString tag;
    // Table names are matched in lower case. An unknown table gets an empty tag, so last() is the
    // highest record number rather than the highest code.
    if (lower == QLatin1String("tovars") || lower == QLatin1String("sprtov"))
        tag = QStringLiteral("tov1");
    else if (lower == QLatin1String("sprfl"))
        tag = QStringLiteral("fl1");
    else if (lower == QLatin1String("spr_org"))
        tag = QStringLiteral("org1");
    else if (lower == QLatin1String("spr_bank"))
        tag = QStringLiteral("bn1");
    const auto table = records_.open(tableName, tag);
    // An empty table gives code 1.
    return table->last() ? int(table->value(QStringLiteral("COD")).toLongLong()) + 1 : 1;
}

} // namespace kv::storage
