/*
 * Turns a field type letter, width and decimals into a mask. For example, "N" with width 10 and 2
 * decimals gives "!", seven "#", ".", "##" and ";1; ", since one position is left for the point.
 */
#include "EditMask.h"

#include "StringTools.h"

namespace kv::common {

QString EditMaskFor(const QString &typeLetter, int width, int decimals)
{
    const QString type = TrimText(typeLetter).toUpper();
    if (type == QLatin1String("C")) {
        if (width < 1 || width > 30)
            return QString();
        return RepeatChar(QLatin1Char('c'), width) + QStringLiteral(";0; ");
    }
    if (type == QLatin1String("N")) {
        if (decimals > 0) {
            return QLatin1Char('!') + RepeatChar(QLatin1Char('#'), width - decimals - 1) + QLatin1Char('.')
                + RepeatChar(QLatin1Char('#'), decimals) + QStringLiteral(";1; ");
        }
        return RepeatChar(QLatin1Char('#'), width) + QStringLiteral(";0; ");
    }
    if (type == QLatin1String("D"))
        return QStringLiteral("99.99.9999;1; ");
    return QString();
}

} // namespace kv::common
