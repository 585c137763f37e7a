/*
 * Gives the FoxPro cursor the checks it adds to its table: field names and numbers are tested
 * before use and raise DbfError of kind Usage that names the table. Seeks run under a temporary
 * process-wide seek setting. Moving to record 0 is refused without touching the table.
 */
#include "DbfRecordCursor.h"

#include "DbfError.h"
#include "SeekSettings.h"

namespace kv::storage {

using kv::dbf::DbfError;

int RecordCursor::requireField(const QString &name) const
{
    const int index = fieldIndex(name);
    // fieldIndex returns -1 for a missing name, so any negative index means the field is absent.
    if (index < 0)
        throw DbfError(DbfError::Kind::Usage, QStringLiteral("В таблице %1 нет поля %2").arg(tableName(), name));
    return index;
}

void DbfRecordCursor::requireIndex(int field) const
{
    if (field < 0 || field >= table_.fieldCount())
        throw DbfError(
            DbfError::Kind::Usage, QStringLiteral("В таблице %1 нет поля с номером %2").arg(name_).arg(field + 1));
}

void DbfRecordCursor::setOrder(const QString &tag)
{
    // An empty tag selects record-number order instead of a named index.
    if (tag.isEmpty())
        table_.setNaturalOrder();
    else
        table_.setOrder(tag);
}

bool DbfRecordCursor::seek(const QVariant &key, SeekMode mode)
{
    if (mode == SeekMode::Soft) {
        // The setting object is kept in a local, so it lasts through the seek and the table seeks
        // in soft mode.
        const SeekSettings soft = SeekSettings::softSeek();
        return table_.seek(key);
    }
    const SeekSettings exact = SeekSettings::exactSeek();
    return table_.seek(key);
}

bool DbfRecordCursor::go(uint32_t recNo)
{
    // Record numbers start at 1, so 0 returns false and the position does not change.
    if (recNo == 0)
        return false;
    table_.go(recNo);
    // Success means the move did not land past the end.
    return !table_.eof();
}

QVariant DbfRecordCursor::value(int field) const
{
    requireIndex(field);
    return table_.value(field);
}

void DbfRecordCursor::setValue(int field, const QVariant &value)
{
    requireIndex(field);
    table_.setValue(field, value);
}

} // namespace kv::storage
