#pragma once
// Delimited lists and Name=Value lists kept in texts: report attributes,
// unified-reference entries, language arguments.
#include <QChar>
#include <QString>

namespace kv::common {

// The number-th (from 1) token of the trimmed text split at the delimiter,
// trimmed; "" when there are fewer tokens or the number is below 1.
QString TokenAt(const QString &text, int number, QChar delimiter);

// The 1-based number of the first token of the trimmed text equal to
// `token`, tokens compared as they stand (blanks included); 0 when none or
// the text is empty.
int TokenIndex(const QString &text, const QString &token, QChar delimiter);

// The value of `name` in a list such as «NAME="Сумма", LEN=15, DEC=2;»:
// names compared without regard to case; a value in double quotes is taken
// as it stands, an unquoted value keeps only letters (Latin, "_",
// Cyrillic), digits and "-"; names keep only letters. A pair counts only
// when "," or ";" follows it; "" when the name is not found.
QString ParamValue(const QString &list, const QString &name);

// "TRUE" in any case or "1" (blanks trimmed) is true, everything else false.
bool TextToBool(const QString &text);

// "true" or "false".
QString BoolToText(bool value);

} // namespace kv::common
