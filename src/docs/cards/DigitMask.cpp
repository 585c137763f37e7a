/*
 * Builds and checks digit input masks. A value fits when, trimmed, it has only the digits 0 to 9
 * and no more characters than positions, so a blank value fits too.
 */
#include "DigitMask.h"

namespace kv::docs {

QString DigitInputMask(int positions)
{
    return QString(positions, QLatin1Char('0')) + QStringLiteral("; ");
}

bool FitsDigitMask(const QString &value, int positions)
{
    const QString v = value.trimmed();
    if (v.size() > positions)
        return false;
    for (QChar c : v)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace kv::docs
