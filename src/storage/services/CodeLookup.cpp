/*
 * Exact seeks by code in tables keyed on five-character codes, and the choice of name on the
 * current record.
 */
#include "CodeLookup.h"

#include "CodeKey.h"
#include "SeekSettings.h"
#include "Table.h"

namespace kv::storage {

bool SeekCode(kv::dbf::Table &table, qint64 code)
{
    // Kept alive through the seek; code 42 is sought as "   42".
    const SeekSettings exact = SeekSettings::exactSeek();
    return table.seek(CodeKey(code));
}

QString RecordName(const kv::dbf::Table &table, bool shortName)
{
    QString name = shortName ? table.text(QStringLiteral("NAME_SHORT")) : QString();
    if (name.trimmed().isEmpty())
        name = table.text(QStringLiteral("NAME"));
    return name;
}

} // namespace kv::storage
