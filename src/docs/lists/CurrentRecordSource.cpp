/*
 * Snapshot of a table's current record in the raw layout that compiled expressions read, assembled
 * field by field in the constructor. Memo text is fetched from the table when asked for.
 */
#include "CurrentRecordSource.h"

#include "Table.h"

namespace kv::docs {

CurrentRecordSource::CurrentRecordSource(const kv::dbf::Table &table)
    : table_(table)
    , recNo_(table.recNo())
{
    const kv::dbf::RecordLayout &layout = table.layout();
    // Filled with spaces to the full record length, so an all-blank record is still offered at end
    // of file.
    record_.assign(size_t(layout.recordLength()), ' ');
    if (table.eof())
        return;
    // Byte 0 holds the deletion mark, '*' for a deleted record.
    record_[0] = table.isDeleted() ? '*' : ' ';
    for (int i = 0; i < layout.count(); ++i) {
        const std::string raw = table.rawField(i);
        record_.replace(size_t(layout.field(i).offset), raw.size(), raw);
    }
}

std::string CurrentRecordSource::memoText(int fieldIndex) const
{
    // Memos are read live from the table's current position, not from the copied record.
    if (table_.eof() || fieldIndex < 0 || fieldIndex >= table_.fieldCount())
        return {};
    return table_.memoBytes(table_.fieldName(fieldIndex)).toStdString();
}

} // namespace kv::docs
