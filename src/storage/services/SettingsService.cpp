/*
 * Reads and writes single fields of the settings table's first record, fetching the table and
 * moving to that record again on every call. A field the table lacks, or an empty table, gives
 * false, "" or 0, and a write is then skipped.
 */
#include "SettingsService.h"

namespace kv::storage {

kv::dbf::Table &SettingsService::table()
{
    kv::dbf::Table &t = table_.get();
    // The result of first() is ignored: on an empty table the handle is returned as first() left
    // it.
    t.first();
    return t;
}

kv::dbf::Table *SettingsService::record()
{
    kv::dbf::Table &t = table_.get();
    return t.first() ? &t : nullptr;
}

bool SettingsService::flag(const QString &field)
{
    kv::dbf::Table *t = record();
    return t && t->fieldIndex(field) >= 0 && t->logical(field);
}

QString SettingsService::text(const QString &field)
{
    kv::dbf::Table *t = record();
    return t && t->fieldIndex(field) >= 0 ? t->text(field).trimmed() : QString();
}

qint64 SettingsService::number(const QString &field)
{
    kv::dbf::Table *t = record();
    return t && t->fieldIndex(field) >= 0 ? t->integer(field) : 0;
}

void SettingsService::write(const QString &field, const QVariant &value)
{
    kv::dbf::Table *t = record();
    if (!t || t->fieldIndex(field) < 0)
        return;
    t->edit();
    t->setValue(field, value);
    t->post();
}

} // namespace kv::storage
