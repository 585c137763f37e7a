#include "OrderSettings.h"

#include "DbfError.h"
#include "SettingsService.h"
#include "TDMform.h"

namespace kv::docs {

namespace {
bool flag(const kv::dbf::Table &t, const char *name)
{
    return t.fieldIndex(QLatin1String(name)) >= 0 && t.logical(QLatin1String(name));
}
QString text(const kv::dbf::Table &t, const char *name)
{
    return t.fieldIndex(QLatin1String(name)) >= 0 ? t.text(QLatin1String(name)).trimmed() : QString();
}
} // namespace

OrderSettings OrderSettings::read(kv::storage::TDMform &dm)
{
    OrderSettings s;
    try {
        kv::dbf::Table &t = dm.settings().table();
        if (t.recordCount() == 0 || (t.eof() && !t.first()))
            return s;
        s.kopecksInDigits = flag(t, "FKOP1");
        s.alwaysKopecks = flag(t, "FKOP2");
        s.noStamp = flag(t, "NOSTAMP");
        s.noSecondSignature = flag(t, "NOTWO");
        if (t.fieldIndex(QStringLiteral("STOPEDIT")) >= 0)
            s.stopEdit = t.date(QStringLiteral("STOPEDIT"));
        s.noVatPhrases = text(t, "NONDSMSG");
        s.englishForNumbers = flag(t, "FLENG");
        s.russianForTexts = flag(t, "FLRUS");
        s.searchOnEnter = flag(t, "FLFIND");
    } catch (const kv::dbf::DbfError &) {
        // A broken settings table must not keep an order from opening.
    }
    return s;
}

} // namespace kv::docs
