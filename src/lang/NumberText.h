#pragma once
// Numbers as text with "." as the decimal separator.
#include <QString>

namespace kv::lang {

namespace NumberText {

// The shortest decimal text, at most 15 significant digits as the platform
// writes them: "0.1", "12", "1E15", "1.5E-5".
QString shortest(double v);
// Reads a whole text as a number: blanks around it, an optional sign,
// digits with an optional "." and fraction, an optional exponent. False for
// anything else, the empty text included.
bool parse(const QString &text, double &v);

} // namespace NumberText

} // namespace kv::lang
