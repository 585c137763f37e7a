#pragma once
// Sums and numbers in Russian words, as a payment order writes its amount:
// «Одна тысяча двести тридцать четыре рубля 56 копеек».
#include <QString>

namespace kv::common {

// The amount in roubles and kopecks in words, first letter capital. The
// kopecks are written as two digits when there are any or when
// alwaysKopecks is set. The amount is rounded to whole kopecks first, so
// 1.999 reads «Два рубля 00 копеек» and never «100 копеек». A zero amount
// follows alwaysKopecks like any other («Ноль рублей», «Ноль рублей 00
// копеек»); an amount below one rouble reads «Ноль рублей 50 копеек»; a
// negative one begins with «Минус». Roubles beyond the largest scale word
// (10^21 and more) are written in digits. NaN and infinities give "".
QString SumInWords(double amount, bool alwaysKopecks);

// The whole part (truncated toward zero) in words, first letter capital,
// without currency words; thousands feminine, units masculine:
// 1001 gives «Одна тысяча один». A whole part of 0 gives "ноль".
QString NumberInWords(double number);

// The words of a non-negative whole number given as decimal digits,
// lower case, without currency words ("" for "0"); digits when the number
// is beyond the scale words. The building block of the two above.
QString WholeNumberWords(const QString &digits);

// "рубль", "рубля" or "рублей" for a whole number given as decimal digits.
QString RoubleWord(const QString &digits);

// "копейка", "копейки" or "копеек" for 0 to 99 kopecks.
QString KopeckWord(int kopecks);

} // namespace kv::common
