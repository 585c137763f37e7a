#pragma once
// Type letters of values, fields and report columns, and their names as
// the settings and editors show them.
#include <QString>
#include <QVariant>

namespace kv::common {

// "N" for a floating, integer or byte value, "L" for a logical, "C" for a
// string, "D" for a date (or date and time), "U" for anything else,
// including an empty (invalid) value.
QString TypeLetterOfValue(const QVariant &value);

// 0 "N", 1 "C", 2 "D", 3 "L"; other indexes "N".
QString TypeLetterByIndex(int index);

// "N" 0, "C" 1, "D" 2, "L" 3, "SN" 4, "SU" 5, "SV" 6; any other text 0. The
// letter is read trimmed and in either case.
int TypeIndexOfLetter(const QString &letter);

// "Цифровой", "Символьный", "Дата", "Логический" for "N", "C", "D", "L"; ""
// for other letters.
QString TypeNameOfLetter(const QString &letter);

} // namespace kv::common
