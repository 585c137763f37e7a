/*
 * Builds SPRONE index keys, each starting with the list key padded with blanks to 15 characters.
 */
#include "ReferenceKeys.h"

#include "StringTools.h"

namespace kv::docs {

using kv::common::PadLeft;
using kv::common::PadRight;

QString SprOneListKey(const QString &listKey)
{
    return PadRight(listKey.trimmed(), 15, QLatin1Char(' '));
}

QString SprOneNumberKey(const QString &listKey, int number)
{
    // List key "OKV" and number 7 give "OKV" padded to 15 characters followed by "  7".
    return SprOneListKey(listKey) + kv::common::PadLeftBlanks(number, 3);
}

QString SprOneCodeKey(const QString &listKey, const QString &code)
{
    return SprOneListKey(listKey) + PadRight(code, 20, QLatin1Char(' '));
}

QString SprOneSearchKey(const QString &tag, const QString &listKey, const QString &typed)
{
    const QString text = typed.trimmed();
    // Only ONE_1 has a numeric part, so only there is the typed text right-aligned; other tags get
    // the trimmed text.
    if (tag.compare(QLatin1String("ONE_1"), Qt::CaseInsensitive) == 0)
        return SprOneListKey(listKey) + PadLeft(text, 3, QLatin1Char(' '));
    return SprOneListKey(listKey) + text;
}

} // namespace kv::docs
