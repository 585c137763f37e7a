#pragma once
// Input masks of digit fields (INN, KPP, accounts, BIK) in the notation of
// QLineEdit::setInputMask: every position an optional digit, shown blank.
#include <QString>

namespace kv::docs {

QString DigitInputMask(int positions);
// True when a stored value can be shown under the mask without losing a
// character: digits only (blanks at the ends aside), at most `positions`.
// A value that does not fit is shown without the mask.
bool FitsDigitMask(const QString &value, int positions);

} // namespace kv::docs
