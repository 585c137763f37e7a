#include "InfoFind.h"

#include "ListSettingsService.h"
#include "TDMform.h"

namespace kv::docs {

std::vector<InfoFind> InfoFind::loadFor(kv::storage::TDMform &dm, const QString &kind)
{
    std::vector<InfoFind> fields;
    kv::dbf::Table &t = dm.listSettings().dictionary();
    const QString key = kind.leftJustified(t.fieldWidth(QStringLiteral("FILE_COD")), QLatin1Char(' '));
    t.setRange(key, key);
    for (bool ok = t.first(); ok; ok = t.next()) {
        InfoFind f;
        f.name = t.text(QStringLiteral("FIELD_NAME")).trimmed().toUpper();
        f.caption = t.text(QStringLiteral("FIELD_MSG")).trimmed();
        const QString type = t.text(QStringLiteral("FIELD_TYPE")).trimmed().toUpper();
        f.type = type.isEmpty() ? QChar(u'C') : type[0];
        f.length = int(t.integer(QStringLiteral("FIELD_LEN")));
        f.decimals = int(t.integer(QStringLiteral("FIELD_DEC")));
        f.sprav = t.text(QStringLiteral("SPRAV")).trimmed().toUpper();
        if (!f.name.isEmpty())
            fields.push_back(f);
    }
    t.clearRange();
    return fields;
}

} // namespace kv::docs
