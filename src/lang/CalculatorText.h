#pragma once
// How the formula calculator shows a value and names its type: numbers
// grouped with two decimals and no trailing zeros, logicals as "Да" and
// "Нет", dates with their time, a time of day alone as "Время".
#include "Value.h"

#include <QString>

namespace kv::lang {

namespace CalculatorText {

QString valueText(const Value &v);
// "Цифровой", "Символьный", "Дата", "Время", "Логический"; "" for the empty value.
QString typeName(const Value &v);
// The text shown in place of a value when its line failed to run.
QString runError(const QString &className, const QString &message);

} // namespace CalculatorText

} // namespace kv::lang
