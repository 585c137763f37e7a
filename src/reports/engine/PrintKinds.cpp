#include "PrintKinds.h"

#include <array>

namespace kv::reports {

const PrintKind *PrintKinds::find(const QString &kind)
{
    static const std::array<PrintKind, 4> kinds = {{
        {QStringLiteral("PP"), QStringLiteral("ПЛПОР"), QStringLiteral("Платежные поручения")},
        {QStringLiteral("ORG"), QStringLiteral("ORG"), QStringLiteral("Карточка предприятия")},
        {QStringLiteral("BANK"), QStringLiteral("BANK"), QStringLiteral("Карточка банка")},
        {QStringLiteral("KBK"), QStringLiteral("KBK"), QStringLiteral("Код бюджетной классификации")},
    }};
    for (const PrintKind &k : kinds)
        if (k.kind.compare(kind.trimmed(), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

QString PrintKinds::missingForm(const PrintKind &kind)
{
    return QStringLiteral("Не нахожу отчет \"") + kind.caption + QLatin1Char('"');
}

} // namespace kv::reports
