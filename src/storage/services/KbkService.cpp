#include "KbkService.h"

#include "SeekSettings.h"

namespace kv::storage {

kv::dbf::Table *KbkService::seek(const QString &kbk)
{
    const QString code = kbk.trimmed();
    if (code.isEmpty())
        return nullptr;
    kv::dbf::Table &t = table_.get();
    const int width = t.fieldWidth(QStringLiteral("KBK"));
    if (code.size() > width)
        return nullptr;
    // A miss must not land on the next code, whatever the process-wide
    // seek settings are.
    const SeekSettings exact = SeekSettings::exactSeek();
    return t.seek(code.leftJustified(width, QLatin1Char(' '))) ? &t : nullptr;
}

uint32_t KbkService::recordOf(const QString &kbk)
{
    const kv::dbf::Table *t = seek(kbk);
    return t ? t->recNo() : 0;
}

QString KbkService::name(const QString &kbk)
{
    const kv::dbf::Table *t = seek(kbk);
    return t ? t->text(QStringLiteral("NAME")).trimmed() : QString();
}

} // namespace kv::storage
