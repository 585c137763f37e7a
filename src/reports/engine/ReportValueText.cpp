/*
 * Turns one field's value into the text of a cell or a text line, choosing first by the field's
 * type and then by the value's kind: numbers, logicals, dates and texts. The mode decides between
 * plain texts and texts formatted by the field's FORMAT, and the text variant keeps line columns
 * aligned.
 */
#include "ReportValueText.h"

#include <algorithm>

#include "DateFormat.h"
#include "DayNumber.h"
#include "NumberFormat.h"
#include "StringTools.h"

namespace kv::reports {

using namespace kv::common;

using kv::lang::Value;

QString ReportValueText::format(const InfoColumn &f, const Value &v, Mode mode, bool textVariant)
{
    // A "G" field (type read trimmed and in any case) and an empty value both give an empty text,
    // whatever the mode.
    if (f.type.trimmed().toUpper() == QLatin1String("G") || v.isEmpty())
        return QString();
    if (v.isNumeric()) {
        const double n = v.numberValue();
        // Plain mode gives an integer without decimals; any other number takes DEC decimals, with
        // a negative DEC read as zero: 2.5 with DEC 2 gives "2.50".
        if (mode == Mode::Plain)
            return v.isInteger() ? QString::number(v.integerValue()) : QString::number(n, 'f', std::max(f.dec, 0));
        const QString text = FormatNumber(n, f.len, f.dec, f.format, true);
        // Text lines keep their columns: a number fills its LEN.
        return textVariant ? text.rightJustified(std::max(f.len, 0)) : text.trimmed();
    }
    if (v.isLogical())
        return v.logicalValue() ? QStringLiteral("X") : QString();
    if (v.isDate()) {
        const QDate d = DateOfDayNumber(v.dayNumber());
        if (IsNoDate(d))
            return QString();
        return mode == Mode::Plain ? d.toString(QStringLiteral("dd.MM.yyyy")) : FormatDate(f.format, d);
    }
    const QString &s = v.stringValue();
    // In the text variant a blank text becomes LEN spaces so the line keeps its columns; any other
    // text is returned unchanged, with no case change and no cut to LEN.
    if (textVariant)
        return s.trimmed().isEmpty() ? QString(std::max(f.len, 0), QLatin1Char(' ')) : s;
    return mode == Mode::Plain ? s : ChangeCase(s, f.format);
}

} // namespace kv::reports
